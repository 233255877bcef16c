#pragma once

#include "tools/windows/WindowAction.h"
#include "tools/windows/WindowSnapPreviewOverlayView.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include <memory>
#include <optional>

class FloatingPanelSystem;
class QAbstractAnimation;

// Shows where a dragged window will land: a click-through panel made on
// demand, grown and faded in, moved between zones, faded out on hide and
// released a few seconds after, so an idle preview costs no window. GUI thread.
class WindowSnapPreviewOverlayController : public QObject {
    Q_OBJECT
public:
    static constexpr int showMilliseconds = 120;
    static constexpr int fadeMilliseconds = 100;
    static constexpr double growInset = 16;
    // How long a faded panel waits, hidden, for the next show before it is released.
    static constexpr int keepMilliseconds = 3000;

    explicit WindowSnapPreviewOverlayController(QObject* parent = nullptr);
    // With a window system of the caller's own.
    explicit WindowSnapPreviewOverlayController(FloatingPanelSystem& windowSystem, QObject* parent = nullptr);
    ~WindowSnapPreviewOverlayController() override;

    // targetRect in root coordinates (top-left origin). A repeat of what is
    // shown, within 1 px, does nothing.
    void show(WindowAction action, const QRectF& targetRect);
    // Fades out, or removes the panel at once.
    void hide(bool immediately);

    bool isShowing() const { return isShowing_; }
    // The panel while shown or fading, else null.
    QWidget* panel() const { return panel_ && panel_->isVisible() ? panel_.data() : nullptr; }
    WindowSnapPreviewModel& model() { return model_; }
    // Animations started so far; repeats that do nothing start none.
    int animationCount() const { return animations_; }

private:
    void registerPurgeHandler();
    void keepReleasing();
    void makePanel();
    // Hides the faded panel and releases it unless shown again soon.
    void putAwayPanel();
    void releasePanel();
    void animate(const QRect& frame);
    // The window the preview of frame is drawn in.
    QRect canvasFor(const QRect& frame) const;

    std::unique_ptr<FloatingPanelSystem> ownWindowSystem_;
    FloatingPanelSystem& windowSystem_;
    WindowSnapPreviewModel model_;
    QPointer<WindowSnapPreviewOverlayView> panel_;
    QPointer<QAbstractAnimation> running_;
    QTimer keepTimer_;
    bool isShowing_ = false;
    std::optional<QRectF> lastTargetRect_;
    std::optional<WindowAction> lastAction_;
    // Replaced on every show and hide; a fade finishes only if it is unchanged.
    quint64 hideToken_ = 0;
    // The running animation is the fade out.
    bool fading_ = false;
    // A compositor blends the panel: its opacity is animated only then.
    bool panelComposited_ = true;
    // Without one, and where the server can draw it, the panel is cut to its shape.
    bool panelCut_ = false;
    int animations_ = 0;
};
