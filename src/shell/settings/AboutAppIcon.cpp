/*
 * Draws the application's icon clipped to a rounded square, with a drop shadow added by a graphics
 * effect.
 */
#include "shell/settings/AboutAppIcon.h"

#include "ui/controls/AppIconImage.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

AboutAppIcon::AboutAppIcon(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutAppIcon"));
    setFixedSize(side, side);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, shadowOpacity));
    // Qt's blur radius spans the whole fade; the shadow's radius is its half.
    shadow->setBlurRadius(2 * shadowRadius);
    shadow->setOffset(0, shadowOffsetY);
    // The widget takes ownership of the effect. The shadow follows what is painted, so it has the
    // rounded outline too.
    setGraphicsEffect(shadow);
}

void AboutAppIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, side, side);
    QPainterPath clip;
    clip.addRoundedRect(box, cornerRadius, cornerRadius);
    p.setClipPath(clip);
    // Asks for device pixels, rounded up so that the image is not requested too small: 88 at a
    // ratio of 1.5 gives 132, and at 1.1 gives 97 for 96.8.
    const int pixels = int(std::ceil(side * devicePixelRatioF()));
    p.drawImage(box, appIconImage(pixels));
}
