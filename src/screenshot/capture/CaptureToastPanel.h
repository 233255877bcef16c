#pragma once

#include <QPointer>
#include <QWidget>

class CaptureToastView;
class FloatingPanelSystem;

// The one floating window the capture toast lives in, reused from toast to
// toast: frameless, above other windows, on every desktop, never taking the
// focus. Its content is one CaptureToastView that fills it; without a
// compositor the card's rounded corners are cut out of the window.
class CaptureToastPanel : public QWidget {
    Q_OBJECT
public:
    explicit CaptureToastPanel(FloatingPanelSystem& windowSystem);
    ~CaptureToastPanel() override;

    // Takes the view; the one it replaces goes once the current event is done.
    // Null releases the content.
    void setContentView(CaptureToastView* view);
    CaptureToastView* contentView() const { return view_; }

    // Shows the panel above the others without activating it.
    void orderFront();
    void orderOut();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateShape();

    FloatingPanelSystem& windowSystem_;
    QPointer<CaptureToastView> view_;
};
