#pragma once

#include <QPoint>
#include <QPointF>
#include <Qt>

#include <optional>

class QMouseEvent;
class QWidget;

// A left-button drag of a frameless window: handed to the window manager as
// a move (or a resize from an edge), and followed by hand where it cannot
// take a move over. GUI thread.
class WindowDrag {
public:
    // A left press arms the drag; edges make it a resize.
    void press(const QMouseEvent* event, Qt::Edges edges = {});
    void follow(QWidget* window, const QMouseEvent* event);
    void release();

private:
    std::optional<QPointF> pressGlobal_;
    Qt::Edges edges_;
    // Set when the window manager could not take the move over.
    std::optional<QPoint> manualMoveOrigin_;
};
