/*
 * Declares the widget for the Convert Images page, which works on a store it holds by reference
 * and does not own. Child controls are kept as plain pointers that start out null, and the
 * accessors lend them to callers without passing on ownership. Changes to the drop zone, the
 * banner and the texts have separate private methods, so one part can be redone without building
 * the page again.
 */
#pragma once

#include "ui/pages/StudioPageContext.h"

#include <QWidget>

#include <memory>

class ConvertImagesStore;
class DropZone;
class MediaStatusBannerCard;
class QLabel;
class QLineEdit;
class QSlider;
class QVBoxLayout;
class QueuedFilesCard;
class StudioButton;
class StudioChipButton;
class StudioSwitch;
class WebPEncoderSupport;

// The content of the Convert Images page: the drop zone, the queue, the
// conversion settings, the convert button and the last batch's banner, over the
// shared store. Applies the files handed to ToolID::convertImages each time it is shown.
class ConvertImagesView : public QWidget {
    Q_OBJECT
public:
    // The store is bound to a reference member, so it has to outlive this widget.
    ConvertImagesView(StudioPageContext context, ConvertImagesStore& store, QWidget* parent = nullptr);
    ~ConvertImagesView() override;

    void applyInitialFiles();
    void addDroppedFiles(const QList<QUrl>& urls);
    void convertButtonTapped();

    StudioButton* convertButton() const { return convertButton_; }
    QueuedFilesCard* queuedFilesCard() const { return queued_; }
    // Returns a copy of the list; the chips it points to are still the page's own.
    QList<StudioChipButton*> formatChips() const { return chips_; }
    QLineEdit* sizeField() const { return sizeField_; }
    StudioSwitch* resizeSwitch() const { return resizeSwitch_; }
    StudioSwitch* stripSwitch() const { return stripSwitch_; }
    QLabel* resizeWarning() const { return resizeWarning_; }
    // Can be null, since the pointer starts out null and a banner is optional.
    MediaStatusBannerCard* bannerCard() const { return banner_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void rebuildDropZone();
    void rebuildBanner();
    void refresh();
    void applyTexts();

    StudioPageContext context_;
    ConvertImagesStore& store_;
    QVBoxLayout* layout_ = nullptr;
    DropZone* dropZone_ = nullptr;
    // Kept beside dropZone_ so that the form of the present zone can be compared with the one
    // wanted.
    bool dropZoneCompact_ = false;
    QueuedFilesCard* queued_ = nullptr;
    QList<StudioChipButton*> chips_;
    QLabel* targetCaption_ = nullptr;
    QLabel* webpWarning_ = nullptr;
    QWidget* qualityRow_ = nullptr;
    QLabel* qualityCaption_ = nullptr;
    QSlider* qualitySlider_ = nullptr;
    QLabel* qualityValue_ = nullptr;
    StudioSwitch* resizeSwitch_ = nullptr;
    QLabel* resizeLabel_ = nullptr;
    QLineEdit* sizeField_ = nullptr;
    StudioSwitch* stripSwitch_ = nullptr;
    QLabel* stripLabel_ = nullptr;
    QLabel* metadataNote_ = nullptr;
    QLabel* resizeWarning_ = nullptr;
    StudioButton* convertButton_ = nullptr;
    MediaStatusBannerCard* banner_ = nullptr;
    QWidget* settingsCard_ = nullptr;
};
