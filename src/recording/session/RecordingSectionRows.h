#pragma once

#include <QComboBox>
#include <QHBoxLayout>
#include <QList>
#include <QSignalBlocker>

// Pieces the Record Screen page's sections build their rows from.
namespace RecordingSectionRows {

// A row with no margins of its own, laid on `owner`.
inline QHBoxLayout* row(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Puts the items in and selects the one holding `selected`, without telling anyone.
template <typename Item, typename Text, typename Id, typename Selected>
void fill(QComboBox* combo, const QList<Item>& items, Text text, Id id, const Selected& selected)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const Item& item : items)
        combo->addItem(text(item), id(item));
    combo->setCurrentIndex(combo->findData(selected));
}

} // namespace RecordingSectionRows
