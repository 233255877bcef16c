#pragma once

#include "capture/AreaSelectionResult.h"
#include "platform/CaptureInputWatch.h"
#include "screenshot/capture/CaptureScreens.h"
#include "screenshot/capture/ScrollingPreviewTile.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class GlobalInputMonitor;
class MemoryPurgeCenter;
class PurgeLevel;
class ScreenGrabbing;
class ScrollingAreaBorderController;
class ScrollingCaptureHUDPanel;
class ScrollingStitchWorker;
class StudioToastController;
class SyntheticInput;
struct ScrollingStitchUpdate;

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

    static inline const QString purgeHandlerName = QStringLiteral("scrollingCaptureHUD");
    static constexpr int pauseAfterSelectionMs = 90;
    static constexpr int frameIntervalMs = 175;
    static constexpr int autoScrollFrameIntervalMs = 190;

    // What the session works with; an empty member stands for the process-wide one.
    struct Services {
        std::function<QFuture<std::optional<AreaSelectionResult>>(const QString& prompt)> selectArea;
        std::function<QList<CaptureScreen>()> screens;
        // The pixels of a device rectangle with the listed windows kept out.
        std::function<QFuture<QImage>(const QRect& deviceRect, const QList<quint32>& leftOut)> grab;
        // ScreenshotShortcutController::deliverCapture.
        std::function<void(const QImage& image, const QString& source, bool showToast)> deliverCapture;
        std::function<void()> hideCaptureHUD;
        std::function<void(const AreaSelectionResult&)> rememberArea;
        std::function<std::unique_ptr<GlobalInputMonitor>()> makeInputMonitor;
        std::function<std::unique_ptr<SyntheticInput>()> makeSyntheticInput;
        StudioToastController* studioToasts = nullptr;
        MemoryPurgeCenter* purgeCenter = nullptr;
    };

    explicit ScrollingCaptureSessionController(QObject* parent = nullptr);
    explicit ScrollingCaptureSessionController(Services services, QObject* parent = nullptr);
    ~ScrollingCaptureSessionController() override;
    static ScrollingCaptureSessionController& shared();

    // Resolves when the session runs or when the start ended without one.
    QFuture<void> startScrollingCapture(bool showToast, Completion completion = {});
    void finish();
    void cancel();
    void toggleAutoScroll();
    // Finishes on the GUI thread once every stitch call queued so far has been
    // answered there: after it, a Done or Cancel already pressed has done all it will.
    QFuture<void> stitchingSettled();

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

    bool isStarting() const { return isStarting_; }
    bool keyMonitorsInstalled() const { return inputWatch_.isOn(); }
    // The dashed border's window while shown, else null.
    QWidget* borderPanel() const;
    // Size of every frame of the running session.
    QSize framePixelSize() const { return framePixelSize_; }
    quint32 selectedDisplayID() const { return selectedScreen_.displayID; }
    QRectF selectedSourceRect() const { return selectedSourceRect_; }

Q_SIGNALS:
    void stateChanged();
    // A preview tile was added or replaced, or all went (the preview scrolls to its end).
    void previewTilesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Frame {
        QRect deviceRect;
        QSize pixelSize;
    };
    void beginSession(bool showToast, Completion completion, const AreaSelectionResult& selection,
                      std::shared_ptr<QPromise<void>> started);
    void notStarted(QPromise<void>& started);
    QFuture<QImage> takeFrame(const Frame& frame);
    void applyUpdate(const ScrollingStitchUpdate& update, bool resetPreview);
    void startCaptureLoop();
    void capturePass(quint64 loop);
    void stopCaptureLoop() { ++captureLoop_; }
    void resetSession();
    void installKeyMonitors();
    void removeKeyMonitors();
    void otherApplicationEscape();
    void handleMemoryPurge(const PurgeLevel& level);
    void showFailure(const QString& title, const QString& subtitle);

    void beginAutoScroll();
    void stopAutoScroll(bool updateStatus);
    // Auto-scroll off, both counters 0, step scale 1.
    void clearAutoScroll();
    void autoScrollStep();
    void displaysChanged();
    // The session display's top-left corner in Qt's global coordinates; asks the X server.
    QPointF displayOrigin() const;
    // The point auto-scroll posts at, in Qt's global logical coordinates.
    QPointF autoScrollTarget(const QPointF& displayOrigin) const;
    QPoint toDevice(const QPointF& global, const QPointF& displayOrigin) const;
    SyntheticInput& syntheticInput();

    ScreenGrabbing& grabbing();
    StudioToastController& studioToasts() const;
    MemoryPurgeCenter& purgeCenter() const;

    Services services_;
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
    std::unique_ptr<ScrollingStitchWorker> worker_;
    std::unique_ptr<ScrollingAreaBorderController> borderController_;
    std::unique_ptr<ScrollingCaptureHUDPanel> hudPanel_;
    std::unique_ptr<ScreenGrabbing> grabbing_;
    std::unique_ptr<SyntheticInput> syntheticInput_;
    CaptureInputWatch inputWatch_{this};
    // The frame loop runs while its number is the current one; a new number ends it.
    quint64 captureLoop_ = 0;
    // Where the session's frames come from (set while active).
    std::optional<Frame> frame_;
    QSize framePixelSize_;
    CaptureScreen selectedScreen_;
    QRectF selectedSourceRect_;
    bool sessionShowToast_ = true;
    Completion completionHandler_;
    bool isStarting_ = false;
    QUuid sessionToken_ = QUuid::createUuid();
    int consecutiveAutoUnchanged_ = 0;
    int consecutiveAutoTooFast_ = 0;
    double autoScrollStepScale_ = 1.0;
    // Where the display was when auto-scroll began; a display that changes stops it.
    QPointF autoScrollOrigin_;
    // The window auto-scroll began over; another one there stops it.
    quint32 autoScrollWindow_ = 0;
};
