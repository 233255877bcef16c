#include "screenshot/studio/StyleInspectorWidgets.h"

#include "services/theme/StudioTextStyle.h"
#include <cmath>
#include "ui/controls/StudioControlColors.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double tabRadius = 7;
constexpr double tabPaddingX = 4;
constexpr double tabPaddingY = 5;
constexpr double tabFontSize = 11.5;
// A title too long for its share of the row shrinks to this much.
constexpr double tabMinimumScale = 0.8;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

FillTabButton::FillTabButton(QColor accent, QWidget* parent) : QAbstractButton(parent), accent_(accent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FillTabButton::setSelected(bool selected)
{
    if (isSelected_ == selected)
        return;
    isSelected_ = selected;
    update();
}

FittedText FillTabButton::shownTitle() const
{
    const QFont font = studioCustomFont(tabFontSize, isSelected_ ? QFont::DemiBold : QFont::Medium,
                                        StudioFontDesign::standard, false, 1);
    return FittedText::fit(text(), font, std::max(0.0, width() - 2 * tabPaddingX), 1, tabMinimumScale);
}

QSize FillTabButton::sizeHint() const
{
    QFont font = studioCustomFont(tabFontSize, QFont::DemiBold, StudioFontDesign::standard, false, 1);
    const QFontMetricsF metrics(font);
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 2 * tabPaddingX)),
                 int(std::ceil(metrics.height() + 2 * tabPaddingY)));
}

QSize FillTabButton::minimumSizeHint() const { return QSize(20, sizeHint().height()); }

void FillTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = StudioControlColors::colorSchemeOf(*this);
    const QColor primary = StudioControlColors::primaryOf(*this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), tabRadius, tabRadius);
    painter.fillPath(shape, isSelected_ ? accent_ : withAlpha(primary, scheme == ColorScheme::dark ? 0.06 : 0.045));

    const FittedText title = shownTitle();
    painter.setPen(isSelected_ ? QColor(Qt::white) : StudioControlColors::secondaryOf(*this));
    title.draw(painter, QRectF(rect()).adjusted(tabPaddingX, 0, -tabPaddingX, 0), Qt::AlignHCenter);
}

StyleSwatchButton::StyleSwatchButton(Shape shape, QColor accent, QWidget* parent)
    : QAbstractButton(parent), shape_(shape), accent_(accent)
{
    setCursor(Qt::PointingHandCursor);
    if (shape == Shape::gradient || shape == Shape::thumbnail)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

StyleSwatchButton* StyleSwatchButton::gradient(ScreenshotStyle::GradientPreset preset, QColor accent,
                                               QWidget* parent)
{
    auto* swatch = new StyleSwatchButton(Shape::gradient, accent, parent);
    const auto colors = ScreenshotStyle::colors(preset);
    swatch->setColors(colors.start.toColor(), colors.end.toColor());
    return swatch;
}

StyleSwatchButton* StyleSwatchButton::solid(const RGBAColor& color, QColor accent, QWidget* parent)
{
    auto* swatch = new StyleSwatchButton(Shape::solid, accent, parent);
    swatch->setColors(color.toColor(), color.toColor());
    return swatch;
}

StyleSwatchButton* StyleSwatchButton::thumbnail(const QImage& image, QColor accent, QWidget* parent)
{
    auto* swatch = new StyleSwatchButton(Shape::thumbnail, accent, parent);
    swatch->image_ = image;
    return swatch;
}

void StyleSwatchButton::setColors(QColor start, QColor end)
{
    start_ = start;
    end_ = end;
    update();
}

void StyleSwatchButton::setOutlined(bool outlined)
{
    if (isOutlined_ == outlined)
        return;
    isOutlined_ = outlined;
    update();
}

QSize StyleSwatchButton::sizeHint() const
{
    switch (shape_) {
    case Shape::gradient:
        return QSize(58, 26);
    case Shape::solid:
        return QSize(22, 22);
    case Shape::thumbnail:
        return QSize(42, 32);
    case Shape::well:
        return QSize(34, 22);
    }
    return {};
}

void StyleSwatchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = StudioControlColors::primaryOf(*this);
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath shape;
    switch (shape_) {
    case Shape::gradient: {
        shape.addRoundedRect(area, 6, 6);
        QLinearGradient fill(area.topLeft(), area.bottomRight());
        fill.setColorAt(0, start_);
        fill.setColorAt(1, end_);
        painter.fillPath(shape, fill);
        if (isOutlined_) {
            painter.strokePath(shape, QPen(Qt::white, 2));
            QPainterPath ring;
            ring.addRoundedRect(area.adjusted(-1, -1, 1, 1), 7, 7);
            painter.strokePath(ring, QPen(withAlpha(primary, 0.75), 1.5));
        }
        break;
    }
    case Shape::solid: {
        const double side = std::min(area.width(), area.height());
        const QRectF circle(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
        shape.addEllipse(circle);
        painter.fillPath(shape, start_);
        painter.strokePath(shape, isOutlined_ ? QPen(accent_, 2) : QPen(withAlpha(primary, 0.22), 1));
        break;
    }
    case Shape::thumbnail: {
        shape.addRoundedRect(area, 5, 5);
        painter.setClipPath(shape);
        if (!image_.isNull()) {
            // Aspect fill: the middle of the picture, cropped to the cell.
            const QSizeF scaled = QSizeF(image_.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2,
                                     scaled.width(), scaled.height()),
                              image_);
        }
        painter.setClipping(false);
        if (isOutlined_)
            painter.strokePath(shape, QPen(accent_, 2));
        break;
    }
    case Shape::well:
        shape.addRoundedRect(area, 5, 5);
        painter.fillPath(shape, start_);
        painter.strokePath(shape, QPen(withAlpha(primary, 0.22), 1));
        break;
    }
}
