#pragma once

// A long page for scrolling captures: every row has its own paper tint and
// seeded boxes and rules lie over it, so any window onto the page matches in
// one place only. No text: the page renders the same in every process.
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace ScrollingTestPage {

inline QImage make(int width, int height, quint32 seed = 13)
{
    QImage page(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        const int tint = 200 + random.bounded(56);
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        std::fill(line, line + width, qRgb(tint, 255 - tint / 3, 240));
    }
    QPainter painter(&page);
    for (int y = 8; y < height - 8;) {
        if (random.bounded(5) == 0) {
            painter.fillRect(QRect(16, y, width - 32, 2 + random.bounded(3)), QColor(70, 70, 80));
            y += 12;
            continue;
        }
        const int h = 14 + random.bounded(80);
        const int x = 10 + random.bounded(std::max(1, width / 2));
        painter.fillRect(QRect(x, y, 40 + random.bounded(std::max(1, width - x - 50)), h),
                         QColor::fromHsv(random.bounded(360), 60 + random.bounded(180), 90 + random.bounded(160)));
        y += h + 4 + random.bounded(12);
    }
    painter.end();
    return page;
}

// The rows where two images of one size differ, as ranges ("12-40, 300"); empty when equal.
inline QString differingRows(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return QStringLiteral("sizes or formats differ");
    QStringList ranges;
    int start = -1;
    const auto close = [&](int end) {
        if (start >= 0)
            ranges.append(start == end ? QString::number(start) : QStringLiteral("%1-%2").arg(start).arg(end));
        start = -1;
    };
    for (int y = 0; y < a.height(); ++y) {
        const bool same = std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) == 0;
        if (!same && start < 0)
            start = y;
        if (same)
            close(y - 1);
    }
    close(a.height() - 1);
    return ranges.join(QStringLiteral(", "));
}

// For a stitched image of the page's width: how many of its rows match the
// page's from the top and from the bottom, which says where rows went missing.
inline QString matchingEnds(const QImage& stitched, const QImage& page)
{
    if (stitched.width() != page.width() || stitched.format() != page.format())
        return QStringLiteral("widths or formats differ");
    const auto same = [&](int stitchedRow, int pageRow) {
        return std::memcmp(stitched.constScanLine(stitchedRow), page.constScanLine(pageRow),
                           size_t(page.bytesPerLine())) == 0;
    };
    const int rows = std::min(stitched.height(), page.height());
    int top = 0;
    while (top < rows && same(top, top))
        ++top;
    int bottom = 0;
    while (bottom < rows && same(stitched.height() - 1 - bottom, page.height() - 1 - bottom))
        ++bottom;
    return QStringLiteral("the first %1 rows match the page's, and the last %2").arg(top).arg(bottom);
}

} // namespace ScrollingTestPage
