/*
 * Reads a few facts about the recording and creates the cards, buttons, notes and bound controls
 * that inspector tabs are put together from. A bound control takes a get and a set function: set
 * is connected to the control's change signal, and get goes into a function registered with the
 * pane's onRefresh. Signals are held back while a value is shown, so a refresh does not come back
 * as an edit. The bound picker is built from the plain picker, showPickerValue and labeledRow.
 */
#include "video/editor/InspectorPageParts.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/pages/StatusColors.h"
#include "video/editor/InspectorRows.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/editor/VideoEditDocument.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace InspectorPageParts {

// A result of 0 means either that no metadata is loaded or that it holds no clicks; callers cannot
// tell the two apart.
int clickCount(const StudioInspectorPane& pane)
{
    const auto& metadata = pane.editor().document.metadata();
    return metadata ? int(metadata->clicks.size()) : 0;
}

int shortcutCount(const StudioInspectorPane& pane)
{
    const auto& metadata = pane.editor().document.metadata();
    return metadata ? int(metadata->shortcuts.size()) : 0;
}

// The check for metadata comes first and guards the access after it; without metadata the cursor
// counts as not hidden.
bool cursorHiddenInVideo(const StudioInspectorPane& pane)
{
    const auto& metadata = pane.editor().document.metadata();
    return metadata && metadata->cursorHiddenInVideo;
}

// Asks only whether a camera path is set; the file behind it is not looked at.
bool hasCameraTrack(const StudioInspectorPane& pane) { return pane.editor().document.cameraPath().has_value(); }

// The page layout must already be installed on a widget, because the card takes that widget as its
// parent.
StudioCard* card(StudioInspectorPane& pane, QVBoxLayout* page, const QString& title, const QString& symbol,
                 const QColor& accent, double padding, int spacing)
{
    auto* card = new StudioCard(title, symbol, accent, padding, pane.themeManager(), page->parentWidget());
    card->contentLayout()->setSpacing(spacing);
    page->addWidget(card);
    return card;
}

// The title is looked up here, so callers pass the untranslated text. The accent goes into the
// style once, at creation.
StudioButton* button(StudioInspectorPane& pane, const QString& englishTitle, StudioControlSize size, QWidget* parent,
                     std::optional<QColor> accent)
{
    auto* button = new StudioButton(localized(englishTitle),
                                    StudioSecondaryButtonStyle{false, accent.value_or(ToolTheme::accent().primary), false},
                                    pane.themeManager(), parent);
    button->setControlSize(size);
    return button;
}

QLabel* note(StudioInspectorPane& pane, const QString& englishText, QWidget* parent)
{
    auto* label = new QLabel(localized(englishText), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(studioFont(StudioTextStyle::caption, pane.themeManager().fontScale()));
    // A palette role instead of a fixed colour lets the text follow later palette changes.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

InspectorSliderRow* slider(StudioInspectorPane& pane, QVBoxLayout* layout, const QString& englishTitle,
                           std::optional<QString> format, const QString& suffix, double multiplier,
                           ContinuousRange range, std::function<double()> get, std::function<void(double)> set)
{
    // get is called here for the first value, which has to happen before it is moved into the
    // refresh function below.
    InspectorSliderRow* row = sliderRow(localized(englishTitle), std::move(format), get(), std::move(set), suffix,
                                        multiplier, range, pane.themeManager(), layout->parentWidget());
    layout->addWidget(row);
    pane.onRefresh([row, get = std::move(get)] { row->showValue(get()); });
    return row;
}

StudioToggleRow* toggle(StudioInspectorPane& pane, QVBoxLayout* layout, const QString& title,
                        std::function<bool()> get, std::function<void(bool)> set)
{
    auto* row = new StudioToggleRow(title, std::nullopt, get(), pane.theme().primary, nullptr, pane.themeManager(),
                                    layout->parentWidget());
    // The row is the context object, so set is no longer called once the row is destroyed.
    QObject::connect(row, &StudioToggleRow::toggled, row, std::move(set));
    layout->addWidget(row);
    pane.onRefresh([row, get = std::move(get)] {
        // The inner switch is silenced while the stored value is shown, so the change is not taken
        // for a click and written back through set.
        const QSignalBlocker quiet(row->toggle());
        row->setOn(get());
    });
    return row;
}

QComboBox* picker(const std::vector<std::pair<QString, QVariant>>& options, std::function<void(const QVariant&)> chose,
                  QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    for (const auto& [label, value] : options)
        combo->addItem(label, value);
    // Connected after the options are added: a combo box selects its first item by itself, and an
    // earlier connection would report that as a choice and write it.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo, chose = std::move(chose)](int index) {
        // An index of -1 means that nothing is selected, so there is no value to hand on.
        if (index >= 0)
            chose(combo->itemData(index));
    });
    return combo;
}

// findData gives -1 for a value that no option has, and setting that index clears the selection.
// With options 30 and 60, a value of 25 leaves the picker blank.
void showPickerValue(QComboBox* picker, const QVariant& value)
{
    const QSignalBlocker quiet(picker);
    picker->setCurrentIndex(picker->findData(value));
}

StudioButton* cancelButton(StudioInspectorPane& pane, QWidget* parent)
{
    ThemeManager& themeManager = pane.themeManager();
    // The red depends on the colour scheme, so the style is made by a function that runs once for
    // the new button and again at each theme change.
    const auto style = [&themeManager] {
        return StudioSecondaryButtonStyle{false, StatusColors::red(themeManager.preferredColorScheme()), false};
    };
    auto* button = new StudioButton(localized(BRIMORA_TEXT("Cancel")), style(), themeManager, parent);
    button->setControlSize(StudioControlSize::mini);
    QObject::connect(&themeManager, &ThemeManager::themeChanged, button, [button, style] { button->setStyle(style()); });
    return button;
}

QComboBox* picker(StudioInspectorPane& pane, QVBoxLayout* layout, const QString& englishLabel,
                  const QList<std::pair<QString, int>>& options, std::function<int()> get,
                  std::function<void(int)> set)
{
    // The plain picker takes ready labels and QVariant values, so titles are looked up here and
    // the ints wrapped; the callback below unwraps them again.
    std::vector<std::pair<QString, QVariant>> shown;
    for (const auto& [title, value] : options)
        shown.emplace_back(localized(title), value);
    QComboBox* combo = picker(shown, [set = std::move(set)](const QVariant& value) { set(value.toInt()); },
                              layout->parentWidget());
    // The visible label is a separate widget, so the combo box needs the name itself for screen
    // readers.
    combo->setAccessibleName(localized(englishLabel));
    layout->addWidget(labeledRow(englishLabel, combo, pane.themeManager(), layout->parentWidget()));
    pane.onRefresh([combo, get = std::move(get)] { showPickerValue(combo, get()); });
    return combo;
}

// labeledRow puts the control into a slot and the slot into the row, hence two steps up. A picker
// that has not been through labeledRow has no such row, and a change to that nesting must be
// repeated here.
QWidget* rowOf(QComboBox* picker) { return picker->parentWidget()->parentWidget(); }

} // namespace InspectorPageParts
