/*
 * Draws watermarks and page numbers with QPainter in page points, for both the stamped PDF and its
 * on-screen preview. The public draw functions take a rect whose y grows downward, work out font,
 * colour and position with the helpers above them, and restore the painter's state afterwards.
 * compositeStampPreview scales its painter so that one unit is one point, then calls the same
 * functions, which keeps preview and output alike. pageNumberLabel alone decides whether a page
 * gets a number and which.
 */
#include "tools/pdf/engine/PDFEngine.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <mutex>

namespace PDFEngine {

namespace {

// Both faces cover Vietnamese, and being loaded by file they draw the same on
// every machine. The numbers use the regular face: the installed family has
// no medium one, and a medium weight would match differently where it has.
const QString boldFontFile = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf");
const QString numberFontFile = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");

QString fontFamily()
{
    // Registers the font files once for the whole process, whichever thread comes first. Where
    // neither file loads, the family keeps its default name and Qt matches it as best it can.
    static std::once_flag once;
    static QString family = QStringLiteral("Noto Sans");
    std::call_once(once, [] {
        for (const QString& file : {boldFontFile, numberFontFile}) {
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                family = families.first();
        }
    });
    return family;
}

// size in points of the page, whatever the resolution of the painter's device.
QFont stampFont(const QPainter& painter, QFont::Weight weight, double size)
{
    QFont font(fontFamily());
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Qt turns points into device units by dpi / 72, and this cancels that, so size ends up in
    // painter units. At 96 dpi a size of 48 is set as 36 points, which Qt draws 48 units high; at
    // 72 dpi it passes unchanged.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    font.setPointSizeF(size * 72.0 / std::max(dpi, 1));
    return font;
}

// The box of the ink relative to the baseline's start, so its top is usually negative and its left
// need not be 0.
QRectF tightBounds(const QPainter& painter, const QFont& font, const QString& text)
{
    return QFontMetricsF(font, painter.device()).tightBoundingRect(text);
}

QColor watermarkColor(PDFWatermarkColor color)
{
    switch (color) {
    case PDFWatermarkColor::gray: return QColor::fromRgbF(0.45f, 0.47f, 0.52f);
    case PDFWatermarkColor::red: return QColor::fromRgbF(0.86f, 0.18f, 0.24f);
    case PDFWatermarkColor::blue: return QColor::fromRgbF(0.14f, 0.45f, 0.92f);
    case PDFWatermarkColor::indigo: return QColor::fromRgbF(0.39f, 0.36f, 0.92f);
    case PDFWatermarkColor::black: return QColor::fromRgbF(0.08f, 0.08f, 0.10f);
    }
    // Reached only by a value outside the enum; it draws as gray.
    return QColor::fromRgbF(0.45f, 0.47f, 0.52f);
}

// Draws text with its baseline starting at origin. Each word goes on its own at
// the place the whole line gives it: Qt's PDF writer files a space as a tab in
// the text it records, and text extraction would run the words together.
void drawLine(QPainter& painter, const QFont& font, QPointF origin, const QString& text)
{
    const QFontMetricsF metrics(font, painter.device());
    qsizetype start = 0;
    while (start < text.size()) {
        if (text.at(start).isSpace()) {
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        // Measured over the whole text before the word, spaces included: in "Page 3" the "3"
        // starts at the advance of "Page ".
        const double x = start == 0 ? 0 : metrics.horizontalAdvance(text.left(start));
        painter.drawText(origin + QPointF(x, 0), text.mid(start, end - start));
        start = end;
    }
}

// An opacity of 0 becomes 0.05, so a watermark that is switched on leaves some trace; 3 becomes 1.
double watermarkOpacity(const PDFStampOptions& options) { return std::clamp(options.watermarkOpacity, 0.05, 1.0); }

// Corner marks stay upright, since their inset is computed from the unturned width and height.
bool isTurned(PDFWatermarkPosition position)
{
    return position == PDFWatermarkPosition::center || position == PDFWatermarkPosition::tiled;
}

// Where copies of a mark of size w × h go, from the page's bottom-left as
// fractions of its size (the tiles) or by their inset from the corners.
QList<QPointF> anchors(PDFWatermarkPosition position, const QRectF& rect, double w, double h, double inset,
                       const QList<QPointF>& tiles)
{
    switch (position) {
    case PDFWatermarkPosition::center: return {rect.center()};
    case PDFWatermarkPosition::tiled: {
        QList<QPointF> points;
        // Tiles count y upward while the painter counts it downward. On a 600 × 800 page at the
        // origin, (0.22, 0.25) becomes x = 132 and y = 800 - 200 = 600.
        for (const QPointF& tile : tiles)
            points.append({rect.left() + tile.x() * rect.width(), rect.bottom() - tile.y() * rect.height()});
        return points;
    }
    // The points are the mark's centre, hence the half sizes. With a right edge at 600, a width of
    // 100 and an inset of 28, the centre is at 522 and the mark ends at 572.
    case PDFWatermarkPosition::topRight: return {{rect.right() - w / 2 - inset, rect.top() + h / 2 + inset}};
    case PDFWatermarkPosition::bottomRight: return {{rect.right() - w / 2 - inset, rect.bottom() - h / 2 - inset}};
    }
    return {};
}

} // namespace

void drawTextWatermark(QPainter& painter, const QString& text, const PDFStampOptions& options, const QRectF& rect)
{
    const QFont font = stampFont(painter, QFont::Bold, std::max(options.watermarkFontSize, 10.0));
    QColor color = watermarkColor(options.watermarkColor);
    color.setAlphaF(float(watermarkOpacity(options)));
    const QRectF bounds = tightBounds(painter, font, text);
    // The middle row is shifted right by 0.12, so the copies are staggered.
    static const QList<QPointF> tiles = {{0.22, 0.25}, {0.66, 0.25}, {0.34, 0.50},
                                         {0.78, 0.50}, {0.22, 0.75}, {0.66, 0.75}};
    for (const QPointF& anchor :
         anchors(options.watermarkPosition, rect, bounds.width(), bounds.height(), 28, tiles)) {
        painter.save();
        painter.translate(anchor);
        // Counter-clockwise on the page for a positive angle.
        if (isTurned(options.watermarkPosition))
            painter.rotate(-options.watermarkAngleDegrees);
        painter.setFont(font);
        painter.setPen(color);
        // The origin is now the anchor, and starting at minus the ink's centre puts the middle of
        // the text on it, so it also turns about its middle. Ink from 2 to 102 across and -30 to 0
        // down has its centre at (52, -15), so the baseline starts at (-52, 15).
        drawLine(painter, font, -bounds.center(), text);
        painter.restore();
    }
}

void drawImageWatermark(QPainter& painter, const QImage& logo, const PDFStampOptions& options, const QRectF& rect)
{
    // Also keeps the height calculation below from dividing by zero; a null image has width 0.
    if (logo.width() < 1 || logo.height() < 1)
        return;
    // The scale is a share of the page's width, and the height follows the logo's proportions. On
    // a 600-point page, 0.25 gives 150 wide, and a 300 × 100 logo becomes 50 high. Very small
    // scales stop at 24 points wide.
    const double w = std::max(rect.width() * options.watermarkImageScale, 24.0);
    const double h = w * logo.height() / logo.width();
    static const QList<QPointF> tiles = {{0.28, 0.28}, {0.72, 0.28}, {0.28, 0.72}, {0.72, 0.72}};
    for (const QPointF& anchor : anchors(options.watermarkPosition, rect, w, h, 24, tiles)) {
        painter.save();
        painter.setOpacity(watermarkOpacity(options));
        painter.translate(anchor);
        if (isTurned(options.watermarkPosition))
            painter.rotate(-options.watermarkAngleDegrees);
        painter.drawImage(QRectF(-w / 2, -h / 2, w, h), logo);
        painter.restore();
    }
}

void drawPageNumber(QPainter& painter, const QString& label, PDFPageNumberPosition position, double fontSize,
                    const QRectF& rect)
{
    const QFont font = stampFont(painter, QFont::Normal, std::max(fontSize, 8.0));
    const QRectF bounds = tightBounds(painter, font, label);
    const double w = bounds.width();
    const double h = bounds.height();
    // The baseline's start.
    QPointF origin;
    // At the bottom the baseline sits 22 points above the edge, so descenders reach lower. At the
    // top the text height is added, because the baseline lies under the digits.
    switch (position) {
    case PDFPageNumberPosition::bottomCenter: origin = {rect.center().x() - w / 2, rect.bottom() - 22}; break;
    case PDFPageNumberPosition::bottomRight: origin = {rect.right() - w - 28, rect.bottom() - 22}; break;
    case PDFPageNumberPosition::bottomLeft: origin = {rect.left() + 28, rect.bottom() - 22}; break;
    case PDFPageNumberPosition::topRight: origin = {rect.right() - w - 28, rect.top() + h + 22}; break;
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(0.25f, 0.27f, 0.32f, 0.88f));
    drawLine(painter, font, origin, label);
    painter.restore();
}

std::optional<QString> pageNumberLabel(const PDFStampOptions& options, qint64 pageIndex, qint64 pageCount)
{
    if (!options.enablePageNumbers)
        return std::nullopt;
    const qint64 skipped = options.skipFirstPage ? 1 : 0;
    if (skipped == 1 && pageIndex == 0)
        return std::nullopt;
    const qint64 start = options.startPageNumber;
    // The total is the last number printed, not the page count. With 10 pages, the first skipped
    // and numbering from 5, it is 9 + 4 = 13; page index 1 gets 5 and index 9 gets 13. A start
    // below 1 does not lower the total.
    const qint64 total = std::max<qint64>(pageCount - skipped, 1) + std::max<qint64>(start - 1, 0);
    return label(options.pageNumberStyle, start + pageIndex - skipped, total);
}

std::optional<QImage> compositeStampPreview(const QImage& base, qint64 pageIndex, qint64 pageCount,
                                            const PDFStampOptions& options, const std::optional<QImage>& logo,
                                            QSizeF pageSize)
{
    if (base.isNull())
        return std::nullopt;
    QImage image(base.size(), QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    // RGB32 has no alpha, so see-through parts of base end up over black.
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.drawImage(0, 0, base);
    // Pixels per point, taken from the width alone, so base should have the page's proportions.
    // 1200 pixels for 600 points give 2.
    const double scale = base.width() / std::max(pageSize.width(), 1.0);
    painter.scale(scale, scale);
    const QRectF rect(QPointF(0, 0), pageSize);
    if (options.enableWatermark) {
        const QString text = options.watermarkText.trimmed();
        // Image mode without a logo draws no watermark; it does not fall back to the text.
        if (options.useImageWatermark && logo)
            drawImageWatermark(painter, *logo, options, rect);
        else if (!options.useImageWatermark && !text.isEmpty())
            drawTextWatermark(painter, text, options, rect);
    }
    if (const auto number = pageNumberLabel(options, pageIndex, pageCount))
        drawPageNumber(painter, *number, options.pageNumberPosition, options.pageNumberFontSize, rect);
    // The painter still refers to image, so it is ended before the image is moved into the result.
    painter.end();
    return image;
}

} // namespace PDFEngine
