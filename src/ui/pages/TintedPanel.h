#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// A rounded rectangle filled, then outlined along the inside of its edge with a
// 1-point line; an invalid stroke colour draws no outline.
void paintRoundedPanel(QPainter& painter, const QRectF& box, double radius, const QColor& fill,
                       const QColor& stroke = {});

// A rounded panel tinted with the palette's text colour at low opacity, with an
// optional hairline border inside its edge: a job row's text panel, the search
// field. Given a colour, it is tinted with that colour instead (a warning's plate).
class TintedPanel : public QWidget {
    Q_OBJECT
public:
    TintedPanel(double radius, double fillOpacity, double strokeOpacity = 0, QWidget* parent = nullptr);
    TintedPanel(double radius, QColor tint, double fillOpacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    double fillOpacity_;
    double strokeOpacity_;
    QColor tint_;
};
