#pragma once

#include "tools/pdf/studio/PDFSharedPieces.h"

#include <QWidget>

class LocalizationCenter;
class QLabel;
class QLineEdit;
class ThemeManager;

// The pages field of a one-file panel: a range text bound to one of the
// store's texts, beside the file's page total; title names it for screen
// readers. It is read only when an action runs, never checked while typing.
class PDFPageRangeField : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumFieldWidth = 320;

    // Owner is the store or the piece of it that holds the text.
    template <class Owner>
    PDFPageRangeField(const QString& title, Owner& owner, PDFStudioPieces::TextGetter<Owner> get,
                      PDFStudioPieces::TextSetter<Owner> set, PDFStudioPieces::TextChanged<Owner> changed,
                      qint64 pageCount, ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr)
        : PDFPageRangeField(title, pageCount, themeManager, l10n, parent)
    {
        PDFStudioPieces::bindLineEdit(field_, owner, get, set, changed);
    }

    QLineEdit* field() const { return field_; }
    QLabel* totalLabel() const { return total_; }

private:
    PDFPageRangeField(const QString& title, qint64 pageCount, ThemeManager& themeManager, LocalizationCenter& l10n,
                      QWidget* parent);

    QLineEdit* field_ = nullptr;
    QLabel* total_ = nullptr;
};
