#pragma once

#include "tools/pdf/engine/PDFRecords.h"
#include "ui/pages/StudioPageContext.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <memory>

class DropZone;
class PDFFileCard;
class OpenFilePicker;
class PDFLockedFileCard;
class PDFPageGridView;
class PDFStudioStore;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class StudioButton;

// "Organize & Split": the open PDF's pages as a grid of cards to select, turn,
// move and remove, the range and selection tools, and the four jobs that
// export, split or save them. Without a file it is a drop zone; a locked file
// shows only its card and the way to unlock it.
class PDFOrganizePanel : public QWidget {
    Q_OBJECT
public:
    PDFOrganizePanel(StudioPageContext context, PDFStudioStore& store, std::shared_ptr<OpenFilePicker> picker,
                     QWidget* parent = nullptr);

    DropZone* dropZone() const { return dropZone_; }
    PDFFileCard* fileCard() const { return fileCard_; }
    PDFLockedFileCard* lockedCard() const { return lockedCard_; }
    PDFPageGridView* grid() const { return grid_; }
    QLineEdit* rangeField() const { return rangeField_; }
    StudioButton* button(const QString& englishTitle) const;
    QLabel* countLabel() const { return countLabel_; }
    QLabel* messageLabel() const { return message_; }
    QWidget* loadingRow() const { return loadingRow_; }

    static qint64 selectedCount(const QList<PDFPageItem>& pages);

private:
    void rebuild();
    void buildEditor(QVBoxLayout* layout);
    void refresh();
    void setAllSelected(int mode);
    StudioButton* addButton(const QString& englishTitle, QWidget* parent, bool primary, bool active, const QColor& accent,
                            bool small);

    StudioPageContext context_;
    PDFStudioStore& store_;
    std::shared_ptr<OpenFilePicker> picker_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* body_ = nullptr;
    std::optional<QUrl> shownURL_;
    bool shownLocked_ = false;
    DropZone* dropZone_ = nullptr;
    PDFFileCard* fileCard_ = nullptr;
    PDFLockedFileCard* lockedCard_ = nullptr;
    PDFPageGridView* grid_ = nullptr;
    QLineEdit* rangeField_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* loadingRow_ = nullptr;
    QList<std::pair<QString, StudioButton*>> buttons_;
};
