#pragma once

#include "ui/toast/StudioToastPanel.h"

#include <QRect>

class ScrollingCaptureHUDView;
class ScrollingCaptureSessionController;

// The floating window beside the captured area: title, stitched size, status,
// sticky-bar note, frame count, live preview and Auto-Scroll, Cancel and Done.
// Above other windows on every desktop, never focused, moved by its background.
// It is shown as soon as it is made.
class ScrollingCaptureHUDPanel : public StudioToastPanel {
    Q_OBJECT
public:
    // `frame` in Qt's global coordinates (logical pixels).
    ScrollingCaptureHUDPanel(ScrollingCaptureSessionController& controller, const QRect& frame);
    ~ScrollingCaptureHUDPanel() override;

    ScrollingCaptureHUDView* view() const;

private:
    ScrollingCaptureSessionController& controller_;
};
