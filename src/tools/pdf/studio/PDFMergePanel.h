#pragma once

#include "ui/pages/StudioPageContext.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class DropZone;
class PDFReorderListCard;
class PDFStudioStore;
class QVBoxLayout;
class StudioButton;

// "Merge PDF": a drop zone for PDFs and images, the ordered list of what is
// queued with its page total, and the merge button.
class PDFMergePanel : public QWidget {
    Q_OBJECT
public:
    PDFMergePanel(StudioPageContext context, PDFStudioStore& store, QWidget* parent = nullptr);

    DropZone* dropZone() const { return dropZone_; }
    PDFReorderListCard* listCard() const { return list_; }
    StudioButton* mergeButton() const { return merge_; }
    void queueDroppedFiles(const QList<QUrl>& urls);
    void startMerge();

private:
    void rebuildDropZone();
    void refresh();

    StudioPageContext context_;
    PDFStudioStore& store_;
    QVBoxLayout* layout_ = nullptr;
    DropZone* dropZone_ = nullptr;
    bool compact_ = false;
    PDFReorderListCard* list_ = nullptr;
    StudioButton* merge_ = nullptr;
};
