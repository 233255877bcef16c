#pragma once

#include "platform/ScreenGrabbing.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPromise>

#include <memory>
#include <vector>

class WindowPickerView;

// Brimora's window picker: a frozen picture of every screen, the top-level
// window under the pointer highlighted with its frame, a click takes that
// window, Escape cancels. GUI thread.
class WindowPicker : public QObject {
public:
    // The picked window with its frame, cut from the frozen picture (so the
    // picker itself is never in it); a null image on Escape or when the screen
    // could not be read.
    static QFuture<QImage> pick(ScreenGrabbing& grabbing);

    ~WindowPicker() override;

    // Called by the views, in device pixels of the whole screen.
    void hover(const QPoint& devicePoint);
    void pickAt(const QPoint& devicePoint);
    void cancel();
    QRect highlighted() const { return highlighted_; }

private:
    WindowPicker(QImage frozen, QList<StackedWindow> windows, QPromise<QImage> promise);
    void show(ScreenGrabbing& grabbing);
    // The topmost window whose frame holds the point, clipped to the picture.
    QRect frameAt(const QPoint& devicePoint) const;
    void finish(const QImage& image);

    QImage frozen_;
    QList<StackedWindow> windows_;
    QPromise<QImage> promise_;
    std::vector<std::unique_ptr<WindowPickerView>> views_;
    QRect highlighted_;
    bool finished_ = false;
};
