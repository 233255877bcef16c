#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QScreen;
class WindowPicker;

// The picker's window on one screen: the frozen picture of that screen, dimmed
// except for the highlighted window.
class WindowPickerView : public QWidget {
public:
    WindowPickerView(WindowPicker& picker, const QImage& frozen, QScreen* screen, const QRect& deviceRect,
                     double scale);
    ~WindowPickerView() override;

    // Shows it over its screen; the one with the pointer takes the keyboard so Escape reaches it.
    void showOnScreen(bool takesKeyboard);
    // True once shown (and holding the keyboard when it takes it).
    bool isReady() const { return ready_; }
    // The picture of the whole desktop taken when the picker opened, in device pixels.
    const QImage& frozen() const { return frozen_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint toDevice(const QPointF& local) const;
    void tryToTakeKeyboard();

    QPointer<WindowPicker> picker_;
    QImage frozen_;
    QRect deviceRect_;
    double scale_;
    bool takesKeyboard_ = false;
    bool ready_ = false;
    QTimer keyboardRetry_;
    int keyboardTries_ = 0;
};
