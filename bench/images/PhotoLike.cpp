/*
 * Paints a synthetic photograph in two passes, first soft shapes with a painter, then noise
 * straight on the pixels. Both draw from one generator with a fixed seed, so an added or moved
 * draw changes all that follows it.
 */
#include "PhotoLike.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>

// Gradients, ellipses in random hues, then ±4 of grain per channel.
QImage photoLike()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor(90, 150, 220));
    sky.setColorAt(0.6, QColor(230, 200, 160));
    sky.setColorAt(1, QColor(70, 90, 50));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(7);
    for (int i = 0; i < 60; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsv(random.bounded(360), 60 + random.bounded(120), 80 + random.bounded(150), 160));
        painter.drawEllipse(QPointF(random.bounded(4000), random.bounded(3000)), 60 + random.bounded(500),
                            40 + random.bounded(300));
    }
    // Painting has to end before the rows are rewritten through raw pointers.
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // bounded(9) gives 0 to 8, so the shift runs from -4 to 4. The three channels share
            // it, and 253 + 4 is clamped to 255.
            const int grain = int(random.bounded(9)) - 4;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                           std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    return image;
}

