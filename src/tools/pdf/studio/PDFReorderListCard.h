#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/pdf/engine/PDFRecords.h"
#include "ui/controls/StudioCard.h"

#include <QList>

class LocalizationCenter;
class QLabel;
class QVBoxLayout;
class StudioButton;
class StudioIconButton;
class ThemeManager;

// An ordered list of input files in a card: the title and "Clear", then one
// row per file with its place, symbol, name, pages and size and the up, down
// and remove buttons. It edits the list it shows and reports each new list
// whole through itemsEdited; the owner stores it and hands it back.
class PDFReorderListCard : public StudioCard {
    Q_OBJECT
public:
    PDFReorderListCard(QList<PDFFileInfo> items, QString title, ToolTheme theme, ThemeManager& themeManager,
                       LocalizationCenter& l10n, QWidget* parent = nullptr);

    const QList<PDFFileInfo>& items() const { return items_; }
    void setItems(const QList<PDFFileInfo>& items);
    void setHeading(const QString& heading);
    QString heading() const;
    StudioButton* clearButton() const { return clear_; }

    // The row of url as drawn now; nothing when the list lacks it.
    struct RowControls {
        QWidget* row = nullptr;
        StudioIconButton* up = nullptr;
        StudioIconButton* down = nullptr;
        StudioIconButton* remove = nullptr;
        QString symbol;
        bool showsPageCount = false;
    };
    QList<RowControls> rows() const { return rows_; }

    // The actions of a row, by the row's file; a file no longer listed does nothing.
    void moveUp(const QUrl& url);
    void moveDown(const QUrl& url);
    void remove(const QUrl& url);

    static QString symbolFor(const PDFFileInfo& item);

Q_SIGNALS:
    void itemsEdited(const QList<PDFFileInfo>& items);

private:
    void rebuildRows();
    void edit(QList<PDFFileInfo> items);

    QList<PDFFileInfo> items_;
    ToolTheme theme_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    QLabel* heading_ = nullptr;
    StudioButton* clear_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QList<RowControls> rows_;
};
