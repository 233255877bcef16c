#pragma once

#include <QRect>
#include <QWidget>

class ScrollingCaptureSessionController;

// The floating window beside the captured area: title, stitched size, status,
// sticky-bar note, frame count, live preview and Auto-Scroll, Cancel and Done.
// Above other windows on every desktop, never focused, moved by its background.
class ScrollingCaptureHUDPanel : public QWidget {
    Q_OBJECT
public:
    // `frame` in Qt's global coordinates (logical pixels).
    ScrollingCaptureHUDPanel(ScrollingCaptureSessionController& controller, const QRect& frame);
    ~ScrollingCaptureHUDPanel() override;

private:
    ScrollingCaptureSessionController& controller_;
};
