#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <optional>

class NativePointerButtons;
class QScreen;

// The overlay on one screen: a frozen, dimmed picture of the screen with the
// prompt in its middle; a drag with the left button cuts the selection out of
// the dimming, outlines it and labels it with its size. There is no compositor
// to blend a translucent window with what lies below, so the picture stands in
// for the live screen.
class AreaSelectionWindow : public QWidget {
    Q_OBJECT
public:
    // nativeButtons, when given, supplies the exact corners of the drag.
    AreaSelectionWindow(QScreen* screen, QPixmap frozenScreen, QString promptText, QString cancelHint,
                        NativePointerButtons* nativeButtons = nullptr);

    QScreen* targetScreen() const { return screen_; }
    // The rectangle dragged so far, in this screen's logical pixels.
    std::optional<QRectF> selection() const;
    // The rectangle as dragged, not clipped to the screen; none before a press.
    std::optional<QRectF> draggedRect() const;
    const QString& promptText() const { return promptText_; }
    // What the size label reads, "640 × 360 · Esc to cancel"; empty while the
    // prompt shows (no drag, or one of 2 × 2 or less).
    QString labelText() const;

Q_SIGNALS:
    // The button went up; the rectangle may be too small to count.
    void selectionFinished(const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What the drawing puts over the plain dimmed picture: the undimmed hole,
    // and the outline with the label, or the prompt.
    struct Marks {
        QRect hole;
        QRegion over;
    };
    Marks marks() const;
    // Repaints only what changed since the marks last shown: a drag moves a
    // few edges, and a whole screen per pointer move costs more than the drag
    // is worth.
    void refresh();
    // A pointer reports several moves a frame: the marks follow once a frame,
    // the latest position always shown.
    void refreshWithinFrame();
    // Once a frame while the button is down: where the pointer is now, asked
    // of the display since its moves are left out (see NativePointerButtons).
    void followPointer();
    // The label laid out for its current text: measured and drawn from the
    // same shaping, done again only when the text changes.
    const QTextLayout& labelLayout() const;
    QRectF labelBox(const QRectF& dragged) const;
    QRectF promptBox() const;
    QRectF pictureSource(const QRectF& target) const;
    void paintPrompt(QPainter& painter);
    void paintLabel(QPainter& painter, const QRectF& dragged);
    QPointF exactPosition(const std::optional<QPointF>& nativeRoot, const QMouseEvent& event) const;

    QScreen* screen_;
    NativePointerButtons* nativeButtons_;
    QPixmap frozen_;
    // The picture with the dimming already on it, so a repaint is two copies.
    QPixmap dimmed_;
    QString promptText_;
    QString cancelHint_;
    std::optional<QPointF> anchor_;
    QPointF current_;
    QFont labelFont_;
    QFont promptFont_;
    // Shaping the label is the dearest part of a move.
    mutable QTextLayout labelLayout_;
    // What the screen shows (or is about to), once a drag began.
    std::optional<Marks> shown_;
    QTimer frameTimer_;
    QTimer followTimer_;
    QElapsedTimer lastRefresh_;
};
