#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

// Takes the keyboard for an overlay window while it shows, without taking the
// focus from the application in front, and reports Escape whichever window of
// ours the key is delivered to. The grab is tried again until it holds (another
// client, such as a hot key still held down, may own the keyboard for a moment)
// and released when this object goes.
class OverlayKeyboard : public QObject {
    Q_OBJECT
public:
    OverlayKeyboard(QWidget* window, std::function<void()> onEscape, QObject* parent = nullptr);
    ~OverlayKeyboard() override;

    bool isGrabbed() const { return grabbed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tryGrab();

    QPointer<QWidget> window_;
    std::function<void()> onEscape_;
    QTimer retry_;
    bool grabbed_ = false;
    bool escaped_ = false;
};
