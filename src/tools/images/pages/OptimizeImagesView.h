#pragma once

#include "ui/pages/StudioPageContext.h"

#include <QList>
#include <QWidget>

class AdaptiveTileGrid;
class DropZone;
class MediaStatusBannerCard;
class OptimizeImagesStore;
class QLabel;
class QSlider;
class QVBoxLayout;
class QueuedFilesCard;
class StudioActionTile;
class StudioButton;
class StudioCard;
class StudioSwitch;

// The content of the Optimize Images page: the drop zone, the queue, the
// compression engine's settings, the Start button and the last batch's banner,
// over the shared store. Applies the files handed to ToolID::optimizeImages each
// time it is shown.
class OptimizeImagesView : public QWidget {
    Q_OBJECT
public:
    // The quality slider's whole steps stand for quality in thousandths.
    static constexpr int qualitySteps = 1000;
    static constexpr double minimumQuality = 0.4;
    static constexpr double maximumQuality = 0.98;

    OptimizeImagesView(StudioPageContext context, OptimizeImagesStore& store, QWidget* parent = nullptr);
    ~OptimizeImagesView() override;

    void applyInitialFiles();
    void addDroppedFiles(const QList<QUrl>& urls);
    void startBatch();

    StudioButton* startButton() const { return startButton_; }
    QueuedFilesCard* queuedFilesCard() const { return queued_; }
    DropZone* dropZone() const { return dropZone_; }
    const QList<StudioActionTile*>& modeTiles() const { return tiles_; }
    QWidget* qualityRow() const { return qualityRow_; }
    QSlider* qualitySlider() const { return qualitySlider_; }
    QLabel* qualityValue() const { return qualityValue_; }
    QWidget* metadataRow() const { return metadataRow_; }
    StudioSwitch* metadataSwitch() const { return metadataSwitch_; }
    QLabel* metadataNote() const { return metadataNote_; }
    MediaStatusBannerCard* bannerCard() const { return banner_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QWidget* buildEngineColumn(StudioCard* card);
    void rebuildDropZone();
    void rebuildBanner();
    void refresh();
    void applyTexts();

    StudioPageContext context_;
    OptimizeImagesStore& store_;
    QVBoxLayout* layout_ = nullptr;
    DropZone* dropZone_ = nullptr;
    bool dropZoneCompact_ = false;
    QueuedFilesCard* queued_ = nullptr;
    StudioCard* engineCard_ = nullptr;
    AdaptiveTileGrid* modeGrid_ = nullptr;
    QList<StudioActionTile*> tiles_;
    QWidget* qualityRow_ = nullptr;
    QLabel* qualityCaption_ = nullptr;
    QSlider* qualitySlider_ = nullptr;
    QLabel* qualityValue_ = nullptr;
    QWidget* metadataRow_ = nullptr;
    StudioSwitch* metadataSwitch_ = nullptr;
    QLabel* metadataLabel_ = nullptr;
    QLabel* metadataNote_ = nullptr;
    StudioButton* startButton_ = nullptr;
    MediaStatusBannerCard* banner_ = nullptr;
};
