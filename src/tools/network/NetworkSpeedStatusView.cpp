/*
 * Fits two rate texts into an icon of arbitrary size and paints them. update() stores the texts,
 * the colour theme and which rate is larger; layout() searches for a font size and text form whose
 * glyphs fit the bounds, and draw() paints that result. icon() wraps a copy of the view in an icon
 * engine, so an icon keeps the texts it was made with and a new one is needed after update()
 * returns true. The search runs again for each paint, as no layout is cached.
 */
#include "tools/network/NetworkSpeedStatusView.h"

#include "services/theme/StudioTextStyle.h"
#include "tools/network/NetworkStatusDrawing.h"

#include <QFontMetricsF>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <optional>

namespace {

// Lays the texts out for the exact rectangle requested instead of scaling a stored picture. Mode
// and state are ignored, so a disabled or selected icon looks the same.
class StatusIconEngine : public QIconEngine {
public:
    StatusIconEngine(NetworkSpeedStatusView view, bool isDark) : view_(std::move(view)), isDark_(isDark) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        view_.draw(*painter, rect, isDark_);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        // A new pixmap's content is undefined; without this fill, stray pixels could show around
        // the text.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return image;
    }

    QIconEngine* clone() const override { return new StatusIconEngine(view_, isDark_); }
    QString key() const override { return QStringLiteral("NetworkSpeedStatus"); }

private:
    NetworkSpeedStatusView view_;
    bool isDark_;
};

} // namespace

bool NetworkSpeedStatusView::update(const QString& uploadText, const QString& downloadText, NetworkColorTheme colorTheme,
                                    double uploadRate, double downloadRate)
{
    // A tie counts as download: with both rates at 5 this is false, and layout() picks the
    // download when only one line fits.
    const bool uploadIsLarger = uploadRate > downloadRate;
    // Compares the order of the rates, not their values: an upload going from 100 to 120 against a
    // download of 50 needs no redraw while the texts stay equal.
    if (uploadText == uploadText_ && downloadText == downloadText_ && colorTheme == colorTheme_
        && uploadIsLarger == uploadIsLarger_)
        return false;
    uploadText_ = uploadText;
    downloadText_ = downloadText;
    colorTheme_ = colorTheme;
    uploadIsLarger_ = uploadIsLarger;
    return true;
}

// Built on first use and shared; layout() changes the pixel size on its own copy.
const QFont& NetworkSpeedStatusView::statusFont()
{
    static const QFont font = studioCustomFont(9.5, QFont::DemiBold, StudioFontDesign::standard, true, 1.0);
    return font;
}

namespace {

// The text as shown at a compactness: whole, without "/s", without its unit letter too.
QString compacted(QString text, int level)
{
    // The levels add up: "12KB/s" becomes "12KB" at level 1 and "12K" at level 2. The suffix has
    // to go first, or the unit letter would not be at the end.
    if (level >= 1 && text.endsWith(QStringLiteral("/s")))
        text.chop(2);
    if (level >= 2 && (text.endsWith(QLatin1Char('B')) || text.endsWith(QLatin1Char('b'))))
        text.chop(1);
    return text;
}

constexpr int largestPixels = 13; // the status font's 9.5 points
constexpr int comfortablePixels = 9;
constexpr int smallestReadablePixels = 7;
constexpr double margin = 1;
constexpr double lineGap = 1;

// The lines stacked and centred in the bounds when their glyphs fit at this font; none otherwise.
std::optional<QList<NetworkSpeedStatusView::Line>> fitted(const QList<NetworkSpeedStatusView::Line>& lines,
                                                          const QFont& font, const QRectF& bounds)
{
    const QFontMetricsF metrics(font);
    // Both start at the baseline and widen to the tallest and deepest glyphs of all lines, giving
    // the lines one common height.
    double top = 0;
    double bottom = 0;
    for (const auto& line : lines) {
        const QRectF glyphs = metrics.tightBoundingRect(line.text);
        if (glyphs.width() > bounds.width() - 2 * margin)
            return std::nullopt;
        top = std::min(top, glyphs.top());
        bottom = std::max(bottom, glyphs.bottom());
    }
    const double lineHeight = bottom - top;
    const double total = lineHeight * double(lines.size()) + lineGap * double(lines.size() - 1);
    if (total > bounds.height() - 2 * margin)
        return std::nullopt;
    QList<NetworkSpeedStatusView::Line> placed = lines;
    double lineTop = bounds.top() + std::floor((bounds.height() - total) / 2);
    for (auto& line : placed) {
        const QRectF glyphs = metrics.tightBoundingRect(line.text);
        // Subtracting glyphs.left() centres the visible ink and not the text's origin. top is zero
        // or negative, so lineTop - top puts the baseline below the line's upper edge.
        line.baseline = QPointF(bounds.left() + (bounds.width() - glyphs.width()) / 2 - glyphs.left(), lineTop - top);
        lineTop += lineHeight + lineGap;
    }
    return placed;
}

} // namespace

NetworkSpeedStatusView::Layout NetworkSpeedStatusView::layout(const QRectF& bounds) const
{
    Layout result{statusFont(), {}};
    // A comfortable size is worth dropping "/s" or the unit letter for; below
    // it, the texts are kept as whole as the readable sizes allow.
    const auto tryLines = [&](const QList<std::pair<QString, bool>>& texts, int smallest, int firstLevel = 0) {
        // The first pass tries every text form from 13 down to 9 pixels, the second goes down to
        // the given smallest size. A text that fits whole only at 8 but fits without "/s" at 10 is
        // therefore shown at 10 without it.
        for (const int lowest : {std::max(comfortablePixels, smallest), smallest}) {
            for (int level = firstLevel; level <= 2; ++level) {
                for (int pixels = largestPixels; pixels >= lowest; --pixels) {
                    QList<Line> lines;
                    for (const auto& [text, isUpload] : texts)
                        lines.append({compacted(text, level), isUpload, {}});
                    QFont font = statusFont();
                    font.setPixelSize(pixels);
                    if (const auto placed = fitted(lines, font, bounds)) {
                        result = {font, *placed};
                        return true;
                    }
                }
            }
        }
        return false;
    };
    if (tryLines({{uploadText_, true}, {downloadText_, false}}, smallestReadablePixels))
        return result;
    const std::pair<QString, bool> larger
        = uploadIsLarger_ ? std::pair(uploadText_, true) : std::pair(downloadText_, false);
    // Past the readable sizes only the shortest form is worth shrinking.
    if (tryLines({larger}, smallestReadablePixels) || tryLines({larger}, 1, 2))
        return result;
    // Nothing fits: the line list is empty and draw() paints no text.
    return {statusFont(), {}};
}

void NetworkSpeedStatusView::draw(QPainter& painter, const QRectF& bounds, bool isDark) const
{
    const auto [upload, download] = statusColors(colorTheme_, isDark);
    const Layout laid = layout(bounds);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(laid.font);
    for (const Line& line : laid.lines) {
        painter.setPen(line.isUpload ? upload : download);
        painter.drawText(line.baseline, line.text);
    }
    painter.restore();
}

QIcon NetworkSpeedStatusView::icon(bool isDark) const { return QIcon(new StatusIconEngine(*this, isDark)); }
