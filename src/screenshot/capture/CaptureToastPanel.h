#pragma once

#include "ui/toast/StudioToastPanel.h"

class CaptureToastView;
class FloatingPanelSystem;

// The one floating window the capture toast lives in, reused from toast to
// toast: the Studio toast's window (frameless, above others, on every desktop,
// never taking the focus) holding a capture card instead of a Studio card.
// Without a compositor the card's rounded corners are cut out of the window.
class CaptureToastPanel : public StudioToastPanel {
    Q_OBJECT
public:
    explicit CaptureToastPanel(FloatingPanelSystem& windowSystem);
    ~CaptureToastPanel() override;

    // Takes the card; the one it replaces goes once the current event is done.
    // Null releases the content.
    void setCard(CaptureToastView* view);
    CaptureToastView* card() const;

    // Shows the panel above the others without activating it.
    void present();
};
