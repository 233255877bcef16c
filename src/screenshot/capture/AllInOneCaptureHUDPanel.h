#pragma once

#include "ui/toast/StudioToastPanel.h"

class AllInOneCaptureHUDView;
class FloatingPanelSystem;

// The window the capture bar lives in: the Studio toast's kind of window
// (frameless, above others, on every desktop, never taking the focus) holding
// the bar. Without a compositor the bar's rounded corners are cut out of it.
class AllInOneCaptureHUDPanel : public StudioToastPanel {
    Q_OBJECT
public:
    explicit AllInOneCaptureHUDPanel(FloatingPanelSystem& windowSystem);
    ~AllInOneCaptureHUDPanel() override;

    void setView(AllInOneCaptureHUDView* view);
    AllInOneCaptureHUDView* view() const;
    // Shows the panel above the others without activating it.
    void present();
};
