#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

class QPainter;

// The checkerboard drawn behind a transparent cut-out: a light fill with a
// darker square on every other tile, the top-left tile light.
class CheckerboardBackground : public QWidget {
    Q_OBJECT
public:
    explicit CheckerboardBackground(double tileSize, QWidget* parent = nullptr);

    double tileSize() const { return tileSize_; }
    // The dark squares of an area of this size, whole tiles (the last ones cut
    // off by the area), row by row.
    static QList<QRectF> darkSquares(QSizeF size, double tileSize);
    // Draws the checkerboard over the rectangle.
    static void paint(QPainter& painter, const QRectF& rect, double tileSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double tileSize_;
};
