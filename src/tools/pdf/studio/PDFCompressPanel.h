#pragma once

#include "tools/pdf/engine/PDFOptions.h"
#include "ui/pages/StudioPageContext.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class DropZone;
class PDFStudioStore;
class QueuedFilesCard;
class QVBoxLayout;
class StudioButton;
class StudioChipButton;

// "Compress PDF": a drop zone for PDFs, the queue, the three compression
// levels and the button that compresses every queued file in one batch.
class PDFCompressPanel : public QWidget {
    Q_OBJECT
public:
    PDFCompressPanel(StudioPageContext context, PDFStudioStore& store, QWidget* parent = nullptr);

    DropZone* dropZone() const { return dropZone_; }
    bool isDropZoneCompact() const { return compact_; }
    QueuedFilesCard* queueCard() const { return queue_; }
    StudioChipButton* presetChip(PDFCompressionPreset preset) const;
    StudioButton* compressButton() const { return compress_; }
    void queueDroppedFiles(const QList<QUrl>& urls);
    void startCompress();

private:
    void rebuildDropZone();
    void refresh();

    StudioPageContext context_;
    PDFStudioStore& store_;
    QVBoxLayout* layout_ = nullptr;
    DropZone* dropZone_ = nullptr;
    bool compact_ = false;
    QueuedFilesCard* queue_ = nullptr;
    QList<std::pair<PDFCompressionPreset, StudioChipButton*>> chips_;
    StudioButton* compress_ = nullptr;
};
