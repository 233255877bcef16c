/*
 * Freezes the screen, lets the user choose a window on the frozen picture and delivers the cut-out
 * through a future. pick creates the picker, which shows one view per screen once the grab
 * arrives; the views report pointer and keys back to it. Each way out goes through finish, or
 * through the destructor if the picker is deleted earlier, so the future gets exactly one result.
 */
#include "screenshot/capture/WindowPicker.h"

#include "screenshot/capture/CaptureScreens.h"
#include "screenshot/capture/WindowPickerView.h"
#include "services/futures/ThenWhileAlive.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

QFuture<QImage> WindowPicker::pick(ScreenGrabbing& grabbing)
{
    QPromise<QImage> promise;
    promise.start();
    QFuture<QImage> future = promise.future();
    // The window list is read with the picture, so what is highlighted is what was frozen.
    auto* picker = new WindowPicker(QImage(), grabbing.stackedWindows(), std::move(promise));
    thenWhileAlive(grabbing.grab(grabbing.screenRect(), {}), picker, [picker, &grabbing](const QImage& frozen) {
        if (frozen.isNull()) {
            picker->finish(QImage());
            return;
        }
        picker->frozen_ = frozen;
        picker->show(grabbing);
    });
    return future;
}

WindowPicker::WindowPicker(QImage frozen, QList<StackedWindow> windows, QPromise<QImage> promise)
    : frozen_(std::move(frozen)), windows_(std::move(windows)), promise_(std::move(promise))
{
}

WindowPicker::~WindowPicker()
{
    // Without this, a caller waiting on the future would get no image when the picker is destroyed
    // early.
    if (!finished_) {
        promise_.addResult(QImage());
        promise_.finish();
    }
}

void WindowPicker::show(ScreenGrabbing& grabbing)
{
    const QList<CaptureScreen> screens = CaptureScreens::current(grabbing);
    const QList<QScreen*> qtScreens = QGuiApplication::screens();
    QScreen* pointerScreen = QGuiApplication::screenAt(QCursor::pos());
    // The two lists are paired by index, stopping at the shorter one.
    for (qsizetype i = 0; i < screens.size() && i < qtScreens.size(); ++i) {
        views_.push_back(std::make_unique<WindowPickerView>(*this, frozen_, qtScreens[i], screens[i].deviceRect,
                                                            screens[i].scale));
    }
    if (views_.empty()) {
        finish(QImage());
        return;
    }
    // Exactly one view takes the keyboard: the one under the pointer, or the first when the
    // pointer is on no known screen.
    for (const auto& view : views_)
        view->showOnScreen(view->screen() == pointerScreen || (!pointerScreen && view == views_.front()));
}

QRect WindowPicker::frameAt(const QPoint& devicePoint) const
{
    // Walked from the back because the topmost window is last. A frame reaching past the picture
    // is trimmed: one from x = -50 and 300 wide gives 250.
    for (auto window = windows_.crbegin(); window != windows_.crend(); ++window) {
        if (window->frame.contains(devicePoint))
            return window->frame.intersected(frozen_.rect());
    }
    return {};
}

void WindowPicker::hover(const QPoint& devicePoint)
{
    const QRect frame = frameAt(devicePoint);
    if (frame == highlighted_)
        return;
    highlighted_ = frame;
    // Every view repaints, since the old or new frame may span several screens.
    for (const auto& view : views_)
        view->update();
}

void WindowPicker::pickAt(const QPoint& devicePoint)
{
    // A click on the bare desktop picks nothing; the picker stays.
    const QRect frame = frameAt(devicePoint);
    if (!frame.isEmpty())
        finish(frozen_.copy(frame));
}

void WindowPicker::cancel()
{
    finish(QImage());
}

void WindowPicker::finish(const QImage& image)
{
    // The promise takes one result, so whichever of click, cancel or failed grab comes first
    // counts and later calls do nothing.
    if (finished_)
        return;
    finished_ = true;
    // The views leave the screen before the image is handed on; they go later,
    // since this may run inside one of their own event handlers.
    for (auto& view : views_) {
        view->hide();
        view.release()->deleteLater();
    }
    views_.clear();
    promise_.addResult(image);
    promise_.finish();
    deleteLater();
}
