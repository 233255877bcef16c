#pragma once

#include "tools/windows/WindowAction.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

// A 40 × 28 picture of a screen with the zone an action puts a window in,
// filled with the accent; the display moves show two screens, the target lit.
class WindowSnapPreviewIcon : public QWidget {
    Q_OBJECT
public:
    WindowSnapPreviewIcon(WindowAction action, QColor accent, QWidget* parent = nullptr);

    static constexpr double width = 40;
    static constexpr double height = 28;
    static constexpr double inset = 3;

    // The action's zone in a w × h box, origin top left.
    static QRectF zone(WindowAction action, double w, double h);
    // Where the zone is drawn inside the icon.
    static QRectF zoneInIcon(WindowAction action);
    // The two screens of a display move, left then right, and which is lit.
    static std::pair<QRectF, QRectF> displayScreens();
    static bool lightsRightScreen(WindowAction action) { return action == WindowAction::nextDisplay; }

    WindowAction action() const { return action_; }
    QColor accent() const { return accent_; }
    QSize sizeHint() const override { return {int(width), int(height)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowAction action_;
    QColor accent_;
};
