#pragma once

#include "recording/picker/WindowPickerInfoCard.h"
#include "recording/picker/WindowPickerOverlay.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class QScreen;

// The picker on one screen: a frozen picture of the screen dimmed at 0.45, a
// clear rounded hole with an outline over the hovered window's part on this
// screen, its info card, and the hint bar at the top.
class WindowPickerOverlayView : public QWidget {
    Q_OBJECT
public:
    WindowPickerOverlayView(WindowPickerOverlay::State& state, QScreen* screen, QPixmap frozen,
                            const ToolTheme& theme, WindowPickerInfoCard::Actions actions,
                            std::function<void()> onDimClick);

    // The screen's rectangle in root coordinates.
    QRectF screenFrame() const;
    // The hovered window's part on this screen, in this window's coordinates.
    std::optional<QRectF> hoveredLocalRect() const;
    // The card while a window shows on this screen, else null.
    WindowPickerInfoCard* card() const { return card_->isVisible() ? card_ : nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void follow();
    void paintHintBar(QPainter& painter);

    WindowPickerOverlay::State& state_;
    QScreen* screen_;
    QPixmap frozen_;
    ToolTheme theme_;
    std::function<void()> onDimClick_;
    WindowPickerInfoCard* card_;
};
