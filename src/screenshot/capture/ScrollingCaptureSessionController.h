#pragma once

#include "screenshot/capture/ScrollingPreviewTile.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <memory>

class ScrollingAreaBorderController;
class ScrollingCaptureHUDPanel;
class ScrollingStitchWorker;

// Runs a scrolling capture: the user drags out an area, a frame of it is taken
// every 175 ms while the page is scrolled (by hand or by auto-scroll), the
// frames are stitched on the worker, the HUD shows the progress, and Done
// hands the tall image to the caller's completion or to capture delivery.
// One session at a time; the shared instance lives as long as the app.
class ScrollingCaptureSessionController : public QObject {
    Q_OBJECT
public:
    enum class StatusKind { ready, capturing, tooFast, autoScrolling, reachedBottom, maxHeightReached, accessibilityNeeded };

    using Completion = std::function<void(const QImage&)>;

    explicit ScrollingCaptureSessionController(QObject* parent = nullptr);
    ~ScrollingCaptureSessionController() override;
    static ScrollingCaptureSessionController& shared();

    // Resolves when the session runs or when the start ended without one.
    QFuture<void> startScrollingCapture(bool showToast, Completion completion = {});
    void finish();
    void cancel();
    void toggleAutoScroll();

    // What the HUD reads; stateChanged() follows every change of any of them.
    bool isActive() const { return isActive_; }
    bool isFinalizing() const { return isFinalizing_; }
    bool isAutoScrolling() const { return isAutoScrolling_; }
    const QList<ScrollingPreviewTile>& previewTiles() const { return previewTiles_; }
    int totalWidth() const { return totalWidth_; }
    int totalHeight() const { return totalHeight_; }
    int framesStitched() const { return framesStitched_; }
    int detectedStickyHeader() const { return detectedStickyHeader_; }
    int detectedStickyFooter() const { return detectedStickyFooter_; }
    StatusKind statusKind() const { return statusKind_; }

    // The HUD window while a session runs, else null.
    ScrollingCaptureHUDPanel* hudPanel() const;

Q_SIGNALS:
    void stateChanged();
    // The number of preview tiles changed (the preview scrolls to its end).
    void previewTilesChanged();

private:
    bool isActive_ = false;
    bool isFinalizing_ = false;
    bool isAutoScrolling_ = false;
    QList<ScrollingPreviewTile> previewTiles_;
    int totalWidth_ = 0;
    int totalHeight_ = 0;
    int framesStitched_ = 0;
    int detectedStickyHeader_ = 0;
    int detectedStickyFooter_ = 0;
    StatusKind statusKind_ = StatusKind::ready;
    std::unique_ptr<ScrollingCaptureHUDPanel> hudPanel_;
};
