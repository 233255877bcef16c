#pragma once

#include "screenshot/model/ScreenshotStyle.h"
#include "ui/controls/FittedText.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>

// The hand-painted pieces of the style inspector's Background card.

// A fill tab: its title on a rounded rectangle, filled with the accent while selected.
class FillTabButton : public QAbstractButton {
    Q_OBJECT
public:
    FillTabButton(QColor accent, QWidget* parent = nullptr);

    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);
    // The title as laid out at the tab's width now.
    FittedText shownTitle() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_;
    bool isSelected_ = false;
};

// A swatch: a gradient bar, a solid circle, a wallpaper thumbnail or the
// colour well that opens the picker; outlined while it is the style's fill.
class StyleSwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { gradient, solid, thumbnail, well };

    StyleSwatchButton(Shape shape, QColor accent, QWidget* parent = nullptr);

    static StyleSwatchButton* gradient(ScreenshotStyle::GradientPreset preset, QColor accent, QWidget* parent);
    static StyleSwatchButton* solid(const RGBAColor& color, QColor accent, QWidget* parent);
    static StyleSwatchButton* thumbnail(const QImage& image, QColor accent, QWidget* parent);

    Shape shape() const { return shape_; }
    // The two colours of a gradient, the one of a solid swatch or the well.
    void setColors(QColor start, QColor end);
    QColor color() const { return start_; }
    bool isOutlined() const { return isOutlined_; }
    void setOutlined(bool outlined);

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
};
