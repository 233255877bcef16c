#pragma once

#include "ui/controls/WindowDrag.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FloatingPanelSystem;

// The round camera preview: a frameless window above the others, on every
// desktop, out of the task bar, that never takes the focus and moves when
// dragged anywhere. It paints the latest camera picture filling the circle,
// mirrored when asked.
class CameraBubbleWindow : public QWidget {
public:
    static constexpr int side = 176;

    explicit CameraBubbleWindow(bool mirror);
    ~CameraBubbleWindow() override;

    // Takes frames from any thread; the window repaints with the newest one.
    // The handler stays safe to call after the window is gone.
    std::function<void(const QImage&)> frameHandler();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct LatestFrame;
    std::shared_ptr<LatestFrame> latest_;
    bool mirror_;
    std::unique_ptr<FloatingPanelSystem> windowSystem_;
    WindowDrag drag_;
};

// Where a picture of `image` size is drawn to fill `target` with its aspect
// kept: centred, the overflow cut off.
QRectF aspectFillRect(const QSizeF& image, const QRectF& target);
