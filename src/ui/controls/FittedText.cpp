#include "ui/controls/FittedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <optional>

namespace {

// Words filled greedily into lines no wider than width; nothing when a word
// alone is too wide or more lines than maxLines are needed.
std::optional<QStringList> wrapped(const QStringList& words, const QFontMetricsF& metrics, double width, int maxLines)
{
    QStringList lines;
    for (const QString& word : words) {
        if (metrics.horizontalAdvance(word) > width)
            return std::nullopt;
        if (!lines.isEmpty()) {
            const QString longer = lines.last() + QLatin1Char(' ') + word;
            if (metrics.horizontalAdvance(longer) <= width) {
                lines.last() = longer;
                continue;
            }
        }
        if (lines.size() == maxLines)
            return std::nullopt;
        lines.append(word);
    }
    return lines;
}

} // namespace

QFont FittedText::scaled(const QFont& font, double factor)
{
    QFont out = font;
    if (font.pixelSize() > 0)
        out.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    else
        out.setPointSizeF(font.pointSizeF() * factor);
    return out;
}

FittedText FittedText::fit(const QString& text, const QFont& font, double width, int maxLines, double minimumScale)
{
    FittedText out;
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    maxLines = std::max(1, maxLines);
    // Two per cent steps; the last step lands on minimumScale itself.
    for (double factor = 1.0;; factor = std::max(minimumScale, factor - 0.02)) {
        out.font_ = factor < 1.0 ? scaled(font, factor) : font;
        out.scale_ = factor;
        if (const auto lines = wrapped(words, QFontMetricsF(out.font_), width, maxLines)) {
            out.lines_ = *lines;
            return out;
        }
        if (factor <= minimumScale)
            break;
    }
    // Even the smallest size is too big: the lines that fit, the last one cut.
    const QFontMetricsF metrics(out.font_);
    out.whole_ = false;
    QString rest = words.join(QLatin1Char(' '));
    while (!rest.isEmpty()) {
        if (out.lines_.size() == maxLines - 1) {
            out.lines_.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // The longest run of words that fits, or the first word cut.
        const QStringList left = rest.split(QLatin1Char(' '));
        int taken = 0;
        while (taken < left.size()
               && metrics.horizontalAdvance(QStringList(left.mid(0, taken + 1)).join(QLatin1Char(' '))) <= width)
            ++taken;
        if (taken == 0) {
            out.lines_.append(metrics.elidedText(left.first(), Qt::ElideRight, width));
            taken = 1;
        } else {
            out.lines_.append(QStringList(left.mid(0, taken)).join(QLatin1Char(' ')));
        }
        rest = QStringList(left.mid(taken)).join(QLatin1Char(' '));
    }
    return out;
}

double FittedText::lineHeight() const { return QFontMetricsF(font_).height(); }

double FittedText::heightOf(const QFont& font, int lines) { return QFontMetricsF(font).height() * lines; }

void FittedText::draw(QPainter& painter, const QRectF& box, Qt::Alignment horizontal) const
{
    painter.setFont(font_);
    const double line = lineHeight();
    double y = box.top() + (box.height() - height()) / 2.0;
    for (const QString& text : lines_) {
        painter.drawText(QRectF(box.left(), y, box.width(), line), int(horizontal) | Qt::AlignVCenter | Qt::TextSingleLine,
                         text);
        y += line;
    }
}
