#pragma once

#include <QWidget>

class LocalizationCenter;
class PDFStudioStore;
class QLabel;
class QLineEdit;
class ThemeManager;

// The pages field of a one-file panel: a range text bound to one of the
// store's texts, beside the file's page total; title names it for screen
// readers. It is read only when an action runs, never checked while typing.
class PDFPageRangeField : public QWidget {
    Q_OBJECT
public:
    using Getter = const QString& (PDFStudioStore::*)() const;
    using Setter = void (PDFStudioStore::*)(const QString&);
    using Changed = void (PDFStudioStore::*)();

    static constexpr int maximumFieldWidth = 320;

    PDFPageRangeField(const QString& title, PDFStudioStore& store, Getter get, Setter set, Changed changed,
                      qint64 pageCount, ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QLabel* totalLabel() const { return total_; }

private:
    QLineEdit* field_ = nullptr;
    QLabel* total_ = nullptr;
};
