/*
 * Holds the picker's logic without any drawing: which windows qualify, which one is under the
 * pointer, and where its visible part and card belong. The list built by pickableWindows feeds
 * State, whose hover search depends on its frontmost-first order. State remembers the hovered
 * window by id and tells its listeners by signal when something changes.
 */
#include "recording/picker/WindowPickerOverlay.h"

#include "platform/ScreenGrabbing.h"
#include "recording/engine/CaptureSources.h"

#include <algorithm>

namespace WindowPickerOverlay {

QList<PickableWindow> pickableWindows(const QList<StackedWindow>& stacked, qint32 excludingPID)
{
    QList<PickableWindow> windows;
    qint64 zIndex = 0;
    // The place also advances for windows that are left out, so numbers can have gaps: if the
    // topmost is skipped, the next one gets 1.
    for (auto window = stacked.crbegin(); window != stacked.crend(); ++window, ++zIndex) {
        const QRectF frame(window->frame);
        if (!window->onScreen || !isRecordableWindow(window->pid, excludingPID, frame, window->ordinaryLayer))
            continue;
        windows.append(PickableWindow{window->client, *window->pid, window->appName, window->title, frame, zIndex});
    }
    return windows;
}

std::optional<QRectF> visiblePart(const QRectF& windowFrame, const QRectF& screenFrame)
{
    const QRectF part = windowFrame.intersected(screenFrame);
    if (part.isNull() || part.width() < 20 || part.height() < 20)
        return std::nullopt;
    return part.translated(-screenFrame.topLeft());
}

QPointF cardCentre(const QRectF& part, const QSizeF& screenSize)
{
    // The inner max keeps the upper limit from falling below the lower one on small screens. For a
    // width of 1920, a centre at 50 moves to 190 and one at 1900 to 1730; for a width of 300 it is
    // always 190.
    const QPointF mid = part.center();
    return {std::min(std::max(mid.x(), 190.0), std::max(screenSize.width() - 190, 190.0)),
            std::min(std::max(mid.y(), 115.0), std::max(screenSize.height() - 115, 115.0))};
}

State::State(QList<PickableWindow> windows, bool accessibilityGranted, QObject* parent)
    : QObject(parent)
    , windows_(std::move(windows))
    , accessibilityGranted_(accessibilityGranted)
{
}

const PickableWindow* State::hoveredWindow() const
{
    if (!hovered_)
        return nullptr;
    const auto found = std::find_if(windows_.cbegin(), windows_.cend(),
                                    [this](const PickableWindow& w) { return w.id == *hovered_; });
    return found == windows_.cend() ? nullptr : &*found;
}

void State::setAccessibilityGranted(bool granted)
{
    if (granted == accessibilityGranted_)
        return;
    accessibilityGranted_ = granted;
    // The list is unchanged, but this signal makes the listeners show the card with the new
    // permission.
    Q_EMIT windowsChanged();
}

void State::updateHover(const QPointF& point)
{
    std::optional<quint32> next;
    for (const PickableWindow& window : windows_) {
        const QRectF& f = window.frame;
        if (point.x() >= f.left() && point.x() < f.right() && point.y() >= f.top() && point.y() < f.bottom()) {
            next = window.id;
            break;
        }
    }
    if (next == hovered_)
        return;
    hovered_ = next;
    Q_EMIT hoverChanged();
}

bool State::resizeHoveredWindow(WindowResizePreset preset)
{
    if (!accessibilityGranted_)
        return false;
    const PickableWindow* window = hoveredWindow();
    if (!window)
        return false;
    const std::optional<QRectF> frame
        = WindowResizePresets::apply(preset, window->pid, window->title, window->frame);
    if (!frame)
        return false;
    // The index is taken through constData() before the non-const access, which may detach the
    // list and leave the pointer stale.
    windows_[window - windows_.constData()].frame = *frame;
    Q_EMIT windowsChanged();
    return true;
}

} // namespace WindowPickerOverlay
