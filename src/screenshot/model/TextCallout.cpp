/*
 * Picks the callout font, measures single lines of text and places them in y-up canvas
 * coordinates. Layout and centred drawing take their font from boldInterfaceFont and measure on
 * the same 72 dpi image, so their sizes agree. textCalloutLayout only returns measurements, while
 * drawCenteredText also paints.
 */
#include "screenshot/model/TextCallout.h"

#include "screenshot/model/UprightDrawing.h"
#include "services/localization/LocalizationCenter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>

namespace ScreenshotRenderer {

const QImage& measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGBA8888_Premultiplied);
        // 2835 dots per metre times 0.0254 is 72.009, which is 72 dpi once rounded.
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return device;
}

namespace {

bool hasBoldStyle(const QString& family)
{
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(),
                       [&](const QString& style) { return QFontDatabase::weight(family, style) >= QFont::DemiBold; });
}

} // namespace

QFont boldInterfaceFont(double pixelSize)
{
    QString family;
    // The desktop font needs a GUI application; without one the family stays empty and the
    // fallback below applies.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (family.isEmpty() || !QFontDatabase::hasFamily(family))
        family = QStringLiteral("DejaVu Sans");
    QFont font(family);
    // Qt rejects point sizes of zero or less, hence the floor.
    font.setPointSizeF(std::max(pixelSize, 0.5));
    // Asked for Bold, Qt can thicken a family that has no such face; Normal avoids that.
    font.setWeight(hasBoldStyle(family) ? QFont::Bold : QFont::Normal);
    return font;
}

QColor contrastingTextColor(const RGBAColor& background)
{
    return background.luminance() > 0.72 ? QColor(Qt::black) : QColor(Qt::white);
}

TextCalloutLayout textCalloutLayout(const ScreenshotAnnotation& annotation, QPointF anchor, double unit,
                                    double strokeWidth)
{
    TextCalloutLayout layout;
    // At unit 1 a stroke of 4 gives 18, while a stroke of 3 gives 13.5 and is raised to 16.
    const double fontSize = std::max(4.5 * strokeWidth, 16 * unit);
    layout.text = annotation.text.isEmpty() ? LocalizationCenter::localizedNonisolated(QStringLiteral("Note"))
                                            : annotation.text;
    layout.font = boldInterfaceFont(fontSize);
    layout.color = annotation.hasTextBackground ? contrastingTextColor(annotation.color) : annotation.color.toColor();
    const QFontMetricsF metrics(layout.font, &measuringDevice());
    layout.ascent = metrics.ascent();
    layout.descent = metrics.descent();
    layout.width = std::max(metrics.horizontalAdvance(layout.text), 1.0);
    layout.height = std::max(layout.ascent + layout.descent, 1.0);
    // The anchor is the text's left edge and vertical middle. With anchor (100, 200), unit 1 and
    // text 60 by 20, the box spans x 92 to 168 and y 186 to 214.
    layout.backgroundBox = QRectF(anchor.x() - 8 * unit, anchor.y() - layout.height / 2 - 4 * unit,
                                  layout.width + 16 * unit, layout.height + 8 * unit);
    return layout;
}

void drawCenteredText(const QString& text, const QColor& color, QPainter& painter, const QRectF& rect, double fontSize)
{
    const QFont font = boldInterfaceFont(fontSize);
    const QFontMetricsF metrics(font, &measuringDevice());
    const double width = metrics.horizontalAdvance(text);
    // With y up, ascent lies above the baseline. For a centre at 50, ascent 15 and descent 5, the
    // baseline is 45 and the text spans 40 to 60.
    const QPointF baseline(rect.center().x() - width / 2, rect.center().y() - (metrics.ascent() - metrics.descent()) / 2);
    drawTextLine(painter, text, font, color, baseline);
}

} // namespace ScreenshotRenderer
