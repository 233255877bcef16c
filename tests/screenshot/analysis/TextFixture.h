#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

// Black DejaVu Sans text painted on white, each line placed by its top-left corner.
struct TextFixture {
    struct Line {
        QString text;
        QPoint topLeft;
    };

    QImage image;
    QFont font;
    std::vector<Line> lines;

    TextFixture(QSize size, int pixelSize, std::vector<Line> placed);
    // The pixels a part of a painted line covers (advance box, ascent to descent).
    QRect partRect(size_t line, const QString& part) const;
    // The same, normalised to the image.
    QRectF normalised(const QRect& rect) const;
};

// Edit distance in UTF-16 units, for character error rates.
int editDistance(const QString& a, const QString& b);
