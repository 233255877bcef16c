#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>

// "Hello Brimora" in black on white, large enough for the text recognizer.
inline QImage helloImage()
{
    QImage image(600, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(32);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Hello Brimora"));
    return image;
}
