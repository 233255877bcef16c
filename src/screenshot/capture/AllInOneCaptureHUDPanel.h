#pragma once

#include "ui/toast/StudioToastPanel.h"
// The base keeps a guarded pointer to its own card type.
#include "ui/toast/StudioToastView.h"

#include <QPointer>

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
    AllInOneCaptureHUDView* view() const { return view_; }
    // Shows the panel above the others without activating it.
    void present();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateBarShape();

    FloatingPanelSystem& windowSystem_;
    QPointer<AllInOneCaptureHUDView> view_;
};
