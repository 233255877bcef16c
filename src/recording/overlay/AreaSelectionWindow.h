#pragma once

#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

class NativePointerButtons;
class QScreen;

// The overlay on one screen: a frozen, dimmed picture of the screen with the
// prompt at the top; a drag with the left button cuts the selection out of the
// dimming. There is no compositor to blend a translucent window with what lies
// below, so the picture stands in for the live screen.
class AreaSelectionWindow : public QWidget {
    Q_OBJECT
public:
    // nativeButtons, when given, supplies the exact corners of the drag.
    AreaSelectionWindow(QScreen* screen, QPixmap frozenScreen, QString promptText,
                        NativePointerButtons* nativeButtons = nullptr);

    QScreen* targetScreen() const { return screen_; }
    // The rectangle dragged so far, in this screen's logical pixels.
    std::optional<QRectF> selection() const;

Q_SIGNALS:
    // The button went up; the rectangle may be too small to count.
    void selectionFinished(const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintPrompt(QPainter& painter);
    QPointF exactPosition(const std::optional<QPointF>& nativeRoot, const QMouseEvent& event) const;

    QScreen* screen_;
    NativePointerButtons* nativeButtons_;
    QPixmap frozen_;
    QString promptText_;
    std::optional<QPointF> anchor_;
    QPointF current_;
};
