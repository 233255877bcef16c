#pragma once

#include "tools/pdf/engine/PDFOptions.h"
#include "ui/pages/StudioPageContext.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class DropZone;
class PDFReorderListCard;
class PDFStudioStore;
class QVBoxLayout;
class StudioButton;
class StudioChipButton;

// "Images → PDF": a drop zone for images, their list in page order, the page
// size and margin, and the button that makes one PDF page of each image.
class PDFImagesToPDFPanel : public QWidget {
    Q_OBJECT
public:
    PDFImagesToPDFPanel(StudioPageContext context, PDFStudioStore& store, QWidget* parent = nullptr);

    static constexpr double marginPresets[] = {0, 24, 40};

    DropZone* dropZone() const { return dropZone_; }
    bool isDropZoneCompact() const { return compact_; }
    PDFReorderListCard* listCard() const { return list_; }
    StudioChipButton* pageSizeChip(PDFPageSizePreset preset) const;
    StudioChipButton* marginChip(double margin) const;
    StudioButton* createButton() const { return create_; }
    void queueDroppedFiles(const QList<QUrl>& urls);
    void createPDFFromImages();

private:
    void rebuildDropZone();
    void refresh();

    StudioPageContext context_;
    PDFStudioStore& store_;
    QVBoxLayout* layout_ = nullptr;
    DropZone* dropZone_ = nullptr;
    bool compact_ = false;
    PDFReorderListCard* list_ = nullptr;
    QList<std::pair<PDFPageSizePreset, StudioChipButton*>> sizes_;
    QList<std::pair<double, StudioChipButton*>> margins_;
    StudioButton* create_ = nullptr;
};
