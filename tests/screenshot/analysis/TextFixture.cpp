#include "TextFixture.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <numeric>

TextFixture::TextFixture(QSize size, int pixelSize, std::vector<Line> placed)
    : image(size, QImage::Format_RGB32), font(QStringLiteral("DejaVu Sans")), lines(std::move(placed))
{
    font.setPixelSize(pixelSize);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    for (const Line& line : lines)
        painter.drawText(line.topLeft + QPoint(0, metrics.ascent()), line.text);
}

QRect TextFixture::partRect(size_t line, const QString& part) const
{
    const QFontMetrics metrics(font);
    const Line& placed = lines.at(line);
    const qsizetype at = placed.text.indexOf(part);
    const int x = placed.topLeft.x() + metrics.horizontalAdvance(placed.text.left(at));
    return QRect(x, placed.topLeft.y(), metrics.horizontalAdvance(part), metrics.height());
}

QRectF TextFixture::normalised(const QRect& rect) const
{
    return QRectF(double(rect.x()) / image.width(), double(rect.y()) / image.height(), double(rect.width()) / image.width(),
                  double(rect.height()) / image.height());
}

int editDistance(const QString& a, const QString& b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}
