#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <optional>

// A swatch: a gradient bar, a solid circle, a picture thumbnail or the colour
// well that opens a picker; outlined while it is the chosen fill. A gradient
// bar's outline is a white edge with a ring around it; the ring's distance,
// opacity and colour (the label colour, or the accent) are the caller's.
class StyleSwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { gradient, solid, thumbnail, well };

    struct Ring {
        // How far outside the bar the ring is drawn.
        double offset = 1;
        double opacity = 0.75;
        bool accentColored = false;
        double width = 1.5;
        friend bool operator==(const Ring&, const Ring&) = default;
    };

    StyleSwatchButton(Shape shape, QColor accent, QWidget* parent = nullptr);

    // start runs from the top-left corner to end at the bottom-right one.
    static StyleSwatchButton* gradient(QColor start, QColor end, QColor accent, QWidget* parent);
    static StyleSwatchButton* solid(QColor color, QColor accent, QWidget* parent);
    static StyleSwatchButton* thumbnail(const QImage& image, QColor accent, QWidget* parent);

    Shape shape() const { return shape_; }
    // The two colours of a gradient, the one of a solid swatch or the well.
    void setColors(QColor start, QColor end);
    QColor color() const { return start_; }
    QColor endColor() const { return end_; }
    bool isOutlined() const { return isOutlined_; }
    void setOutlined(bool outlined);
    const Ring& ring() const { return ring_; }
    void setRing(const Ring& ring);
    // The drawn swatch's height; the widget adds its margin for the outline.
    void setSwatchHeight(double height);
    // Room around the drawn swatch, wide enough for the ring.
    double margin() const { return margin(shape_, ring_); }
    static double margin(Shape shape, const Ring& ring);
    // The drawn swatch inside the widget.
    QRectF swatchRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
    QColor accent_;
    QColor start_;
    QColor end_;
    QImage image_;
    bool isOutlined_ = false;
    Ring ring_;
    std::optional<double> swatchHeight_;
};
