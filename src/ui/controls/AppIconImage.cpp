#include "ui/controls/AppIconImage.h"

#include "services/theme/StudioTextStyle.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>

QImage appIconImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QIcon icon = QGuiApplication::windowIcon();
    if (!icon.isNull()) {
        icon.paint(&p, image.rect());
        return image;
    }
    QLinearGradient fill(0, 0, 0, side);
    fill.setColorAt(0, QColor(59, 130, 247));
    fill.setColorAt(1, QColor(43, 108, 224));
    p.fillRect(image.rect(), fill);
    QFont letter = studioCustomFont(side * 0.62, QFont::Bold, StudioFontDesign::standard, false, 1.0);
    p.setFont(letter);
    p.setPen(Qt::white);
    p.drawText(QRectF(image.rect()), Qt::AlignCenter, QStringLiteral("B"));
    return image;
}
