#pragma once

#include <QRectF>
#include <QWidget>

#include <memory>

class FloatingPanelSystem;
class ScrollingAreaBorderView;

// Shows the dashed border around a scrolling capture's area and takes it down.
// The border never takes input: the page under it is still clicked and scrolled.
class ScrollingAreaBorderController {
public:
    ScrollingAreaBorderController();
    // With a window system of the caller's own.
    explicit ScrollingAreaBorderController(FloatingPanelSystem& windowSystem);
    ~ScrollingAreaBorderController();
    ScrollingAreaBorderController(const ScrollingAreaBorderController&) = delete;
    ScrollingAreaBorderController& operator=(const ScrollingAreaBorderController&) = delete;

    // sourceRect in logical pixels local to the display, origin at its top-left.
    // Replaces a border already shown; shows none when there is no screen.
    void show(quint32 displayID, const QRectF& sourceRect);
    void hide();
    // The border window while shown, else null.
    QWidget* panel() const;

private:
    std::unique_ptr<FloatingPanelSystem> ownWindowSystem_;
    FloatingPanelSystem& windowSystem_;
    std::unique_ptr<ScrollingAreaBorderView> panel_;
};
