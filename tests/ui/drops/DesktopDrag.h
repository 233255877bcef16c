#pragma once

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>

// Drags data from brimora_drag_source, a separate X client, to a point of the
// screen with xdotool and releases it there, as a drag from a browser or a
// file manager arrives. `entered` tells when the drag reached the target;
// with `targeted` set the drag waits for the target to take it and for the
// source to see it accepted; `dropped` tells when the target has the drop.
// Returns the drop action the source saw, -1 when it saw none.
struct DesktopDragWaits {
    std::function<bool()> entered;
    std::function<bool()> targeted;
    std::function<bool()> dropped;
};
int dragFromOtherClient(QPoint target, const QStringList& data, const DesktopDragWaits& waits);

// Counts the drag events that reach a widget, accepted or not.
class DragWatcher : public QObject {
public:
    int entered = 0;
    int dropped = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        entered += event->type() == QEvent::DragEnter;
        dropped += event->type() == QEvent::Drop;
        return false;
    }
};
