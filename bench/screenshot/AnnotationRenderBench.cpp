// A full-size render of a 3840 × 2160 capture carrying twenty marks (arrows,
// boxes, highlights, text labels) against ImageMagick's `convert -draw`
// drawing the same shapes, from the renderer's own geometry, on the same pixels.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "screenshot/model/AnnotationDrawing.h"
#include "screenshot/model/CanvasLayout.h"
#include "screenshot/model/ScreenshotRenderer.h"
#include "screenshot/model/TextCallout.h"

#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>

using namespace peertiming;

namespace {

using Kind = ScreenshotAnnotation::ToolKind;

// The painted capture, the drawing's coordinates and convert's -size argument all take their size
// from here, and they must agree because the raw pixel file carries no header.
const QSize captureSize(3840, 2160);

// Windows with title bars and lines of text, like a 4K desktop.
QImage capture()
{
    // Four bytes a pixel in R, G, B, A order leave no padding between rows: 3840 × 4 = 15360 bytes
    // a row. The fill and everything painted on it are opaque, so the premultiplied bytes equal
    // the straight RGBA that convert expects.
    QImage image(captureSize, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(236, 238, 242));
    QPainter painter(&image);
    // The fixed seed gives the same picture on each run. Hues and letters come from one sequence,
    // so an added or moved draw changes everything after it.
    QRandomGenerator random(26);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    painter.setFont(font);
    for (int window = 0; window < 6; ++window) {
        const QRect frame(80 + (window % 3) * 1240, 80 + (window / 3) * 1040, 1160, 960);
        painter.fillRect(frame, Qt::white);
        painter.fillRect(frame.x(), frame.y(), frame.width(), 56, QColor::fromHsv(random.bounded(360), 60, 225));
        painter.setPen(QColor(36, 38, 46));
        for (int row = 0; row < 24; ++row) {
            QString line;
            for (int i = 0; i < 64; ++i)
                line += i % 6 == 5 ? QChar(u' ') : QChar(u'a' + char16_t(random.bounded(26)));
            painter.drawText(frame.x() + 32, frame.y() + 110 + row * 35, line);
        }
    }
    return image;
}

// Five of each kind, spread over the picture; the second arrow is curved.
ScreenshotDocument annotatedDocument()
{
    ScreenshotDocument document;
    document.style.fill = ScreenshotStyle::Fill::plain();
    // magickDrawing puts the picture at the canvas origin in its own size, so the style must add
    // no padding, or the two sides' marks would no longer line up.
    document.style.padding = 0;
    document.style.cornerRadius = 0;
    document.style.shadow = 0;
    const RGBAColor colors[] = {{0.96, 0.23, 0.25, 1}, {0.98, 0.55, 0.14, 1}, {0.16, 0.52, 0.98, 1},
                                {0.18, 0.78, 0.42, 1}, {0.64, 0.34, 0.94, 1}};
    const Kind kinds[] = {Kind::arrow, Kind::rectangle, Kind::highlight, Kind::text};
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 4; ++k) {
            ScreenshotAnnotation a;
            a.id = QUuid::createUuid();
            a.kind = kinds[k];
            a.color = colors[(i + k) % 5];
            a.lineWidth = 4.5;
            // Positions are fractions of the picture. The steps of 0.19 and 0.23 exceed the marks'
            // extents of 0.14 and at most 0.16, so their start-to-end boxes stay apart, and none
            // passes 0.94.
            const double x = 0.04 + 0.19 * i;
            const double y = 0.06 + 0.23 * k;
            a.start = {x, y};
            a.end = {x + 0.14, y + 0.15};
            if (a.kind == Kind::arrow) {
                a.start = {x + 0.14, y + 0.16};
                a.end = {x + 0.01, y + 0.02};
                a.isCurvedArrow = i == 1;
            } else if (a.kind == Kind::text) {
                a.text = QStringLiteral("Label %1: look here").arg(i + 1);
                a.hasTextBackground = true;
            }
            document.annotations.append(a);
        }
    }
    return document;
}

// Fixed notation with a dot for the decimals, whatever the locale: 1234.5 becomes 1234.50. An
// exponent or a decimal comma would break the comma-separated coordinates.
QString number(double value) { return QString::number(value, 'f', 2); }

// A canvas point (y up) as an ImageMagick point (y down).
QString point(QPointF p, double height) { return number(p.x()) + QLatin1Char(',') + number(height - p.y()); }

QString hex(const QColor& color) { return color.name(QColor::HexRgb); }

// Expects a y-up canvas rectangle. QRectF's bottom is its larger y, which is the upper edge there,
// so bottomLeft becomes the top-left corner once point flips it: y 300 in a height of 2160 gives
// 1860, and y 100 gives 2060.
QString roundRectangle(const QRectF& rect, double radius, double height)
{
    // The radius stays just under half the shorter side: a 40 × 20 box asked for 12 gets 9.99. For
    // an empty box the limit is −0.01, which the max in the return statement turns into 0.
    const double r = std::min(std::min(rect.width(), rect.height()) / 2 - 0.01, std::max(radius, 0.0));
    return QStringLiteral("roundrectangle %1 %2 %3,%3\n")
        .arg(point(rect.bottomLeft(), height), point(rect.topRight(), height), number(std::max(r, 0.0)));
}

// The same shapes the renderer draws, as one ImageMagick drawing; the text
// pill's soft shadow is ours alone.
QString magickDrawing(const ScreenshotDocument& document, const QString& fontFile)
{
    const QRectF image(QPointF(0, 0), QSizeF(captureSize));
    const QRectF crop(0, 0, 1, 1);
    const double height = image.height();
    const double unit = ScreenshotRenderer::drawingUnit(image, 1);
    QString mvg;
    for (const ScreenshotAnnotation& a : document.annotations) {
        const QColor color = a.color.toColor();
        const double k = a.lineWidth * unit;
        // Drawing settings carry over from one shape to the next in ImageMagick's drawing
        // language, so each case sets the stroke and fill it depends on.
        switch (a.kind) {
        case Kind::arrow: {
            const auto arrow = ScreenshotRenderer::arrowGeometry(ScreenshotRenderer::canvasPoint(a.start, crop, image),
                                                                 ScreenshotRenderer::canvasPoint(a.end, crop, image),
                                                                 unit, k, a.isCurvedArrow);
            if (!arrow)
                break;
            mvg += QStringLiteral("stroke '%1' stroke-width %2 stroke-linecap round fill none\n").arg(hex(color), number(k));
            // With a control point the shaft is a quadratic curve, otherwise a straight line.
            // Either way it stops at shaftEnd, and the head is filled afterwards as a triangle, on
            // top of it.
            if (arrow->control)
                mvg += QStringLiteral("path 'M %1 Q %2 %3'\n")
                           .arg(point(arrow->tail, height), point(*arrow->control, height), point(arrow->shaftEnd, height));
            else
                mvg += QStringLiteral("line %1 %2\n").arg(point(arrow->tail, height), point(arrow->shaftEnd, height));
            mvg += QStringLiteral("stroke none fill '%1'\npolygon %2 %3 %4\n")
                       .arg(hex(color), point(arrow->tip, height), point(arrow->headLeft, height),
                            point(arrow->headRight, height));
            break;
        }
        case Kind::rectangle: {
            const auto n = ScreenshotRenderer::cropRelativeRect(QRectF(a.start, a.end), crop);
            // Cap, join and miter limit are set outright, as the round cap of an earlier arrow
            // would otherwise still apply.
            mvg += QStringLiteral("stroke '%1' stroke-width %2 stroke-linecap butt stroke-linejoin miter "
                                  "stroke-miterlimit 10 fill none\n")
                       .arg(hex(color), number(k));
            mvg += roundRectangle(ScreenshotRenderer::canvasRect(*n, image), 6 * unit, height);
            break;
        }
        case Kind::highlight: {
            const auto n = ScreenshotRenderer::cropRelativeRect(QRectF(a.start, a.end), crop);
            const QRectF r = ScreenshotRenderer::canvasRect(*n, image);
            // The highlight is translucent, 36 % of its colour over 64 % of what lies beneath, so
            // its result depends on the pixels and marks already drawn.
            mvg += QStringLiteral("stroke none fill 'rgba(%1,%2,%3,0.36)'\nrectangle %4 %5\n")
                       .arg(color.red())
                       .arg(color.green())
                       .arg(color.blue())
                       .arg(point(r.bottomLeft(), height), point(r.topRight(), height));
            break;
        }
        case Kind::text: {
            const QPointF anchor = ScreenshotRenderer::canvasPoint(a.start, crop, image);
            const auto layout = ScreenshotRenderer::textCalloutLayout(a, anchor, unit, k);
            mvg += QStringLiteral("stroke none fill '%1'\n").arg(hex(color));
            mvg += roundRectangle(layout.backgroundBox, 6 * unit, height);
            // The anchor is the vertical middle of the text. With an ascent of 30 and a descent of
            // 8 the baseline sits 11 below it, and the text reaches from 19 below to 19 above.
            const QPointF baseline(anchor.x(), anchor.y() - (layout.ascent - layout.descent) / 2);
            // The "stroke none" set for the pill still holds, so the letters are only filled. The
            // label stands between single quotes and must not contain one.
            mvg += QStringLiteral("fill '%1' font '%2' font-size %3\ntext %4 '%5'\n")
                       .arg(hex(layout.color), fontFile, number(layout.font.pointSizeF()), point(baseline, height),
                            layout.text);
            break;
        }
        default:
            break;
        }
    }
    return mvg;
}

// The file fontconfig picks for the family in bold, as ImageMagick needs a file.
QString boldFontFile(const QString& family)
{
    const QString fcMatch = QStandardPaths::findExecutable(QStringLiteral("fc-match"));
    if (fcMatch.isEmpty())
        return {};
    const auto file = runPeer(fcMatch, {QStringLiteral("-f"), QStringLiteral("%{file}"), family + QStringLiteral(":bold")});
    return file ? QString::fromUtf8(*file).trimmed() : QString();
}

// Renders in-process first, then writes the source as raw pixels and times convert on them.
// Returns 2 when a tool, the font file or the written input is lacking, 1 when a timed series came
// back empty, and 0 after printing the medians.
int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = runsFrom(arguments, 7);
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        err << "ImageMagick's convert is missing: run bench/install-peers\n";
        return 2;
    }

    const QImage source = capture();
    ScreenshotDocument document = annotatedDocument();
    const QString family = ScreenshotRenderer::boldInterfaceFont(12).family();
    const QString fontFile = boldFontFile(family);
    if (fontFile.isEmpty()) {
        err << "fc-match found no file for " << family << "\n";
        return 2;
    }

    std::optional<ScreenshotRenderer::RenderOutput> ours;
    const auto oursMs = timed(runs, [&] {
        ours = ScreenshotRenderer::render(document, source);
        return ours.has_value();
    });
    // A copy with the same style and no marks: its time is subtracted below to leave the cost of
    // the marks. The document itself must keep its marks for magickDrawing.
    const ScreenshotDocument bare = [&] {
        ScreenshotDocument d = document;
        d.annotations.clear();
        return d;
    }();
    const auto bareMs = timed(runs, [&] { return ScreenshotRenderer::render(bare, source).has_value(); });

    QTemporaryDir dir;
    const QString raw = dir.filePath(QStringLiteral("in.rgba"));
    QFile rawFile(raw);
    if (!rawFile.open(QIODevice::WriteOnly)
        || rawFile.write(reinterpret_cast<const char*>(source.constBits()), source.sizeInBytes()) != source.sizeInBytes()) {
        err << "could not write " << raw << "\n";
        return 2;
    }
    // Closing flushes Qt's buffer; without it convert could read a file whose end is still
    // unwritten.
    rawFile.close();
    const QString peerOut = dir.filePath(QStringLiteral("out.rgba"));
    // Size and depth must come before the file name, since convert needs them to read pixels
    // without a header.
    const QStringList load{QStringLiteral("-size"), QStringLiteral("%1x%2").arg(captureSize.width()).arg(captureSize.height()),
                           QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:") + raw};
    const QStringList save{QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:") + peerOut};
    const QStringList draw = load + QStringList{QStringLiteral("-draw"), magickDrawing(document, fontFile)} + save;
    // Both series write to peerOut. The one with the marks has to run last, or the comparison
    // below would read the picture without them.
    const auto baselineMs = timed(runs, [&] { return runPeer(convert, load + save).has_value(); });
    const auto peerMs = timed(runs, [&] { return runPeer(convert, draw).has_value(); });
    if (oursMs.empty() || bareMs.empty() || peerMs.empty() || baselineMs.empty()) {
        err << "a run failed\n";
        return 1;
    }

    // Same shapes in the same places? Mean absolute difference per channel.
    const double difference = meanAbsoluteDifference(ours->image.convertToFormat(QImage::Format_RGBA8888), peerOut);

    const double oursMedian = median(oursMs);
    // Timing noise can make the difference zero or negative, for example 41.20 − 41.35 = −0.15 ms;
    // the floor of 0.001 ms keeps the ratio positive and, for the peer, the divisor above zero.
    const double oursMarks = std::max(oursMedian - median(bareMs), 1e-3);
    const double peerMedian = median(peerMs);
    const double peerMarks = std::max(peerMedian - median(baselineMs), 1e-3);
    out << "annotationRender: " << captureSize.width() << "x" << captureSize.height() << " capture, "
        << document.annotations.size() << " marks (5 arrows, 5 boxes, 5 highlights, 5 text labels), " << runs
        << " runs, medians\n";
    out << QStringLiteral("  ours  full render                %1 ms\n").arg(oursMedian, 8, 'f', 2);
    out << QStringLiteral("  ours  render without marks       %1 ms\n").arg(median(bareMs), 8, 'f', 2);
    out << QStringLiteral("  ours  marks alone (difference)   %1 ms\n").arg(oursMarks, 8, 'f', 2);
    out << QStringLiteral("  peer  convert -draw total        %1 ms\n").arg(peerMedian, 8, 'f', 2);
    out << QStringLiteral("  peer  start-up and raw I/O only  %1 ms\n").arg(median(baselineMs), 8, 'f', 2);
    out << QStringLiteral("  peer  drawing alone (difference) %1 ms\n").arg(peerMarks, 8, 'f', 2);
    out << QStringLiteral("  ratio ours/peer: %1 (full render / peer total), %2 (marks alone)\n")
               .arg(oursMedian / peerMedian, 0, 'f', 3)
               .arg(oursMarks / peerMarks, 0, 'f', 3);
    // Not expected to reach 0, as the pill's shadow is drawn on our side only.
    out << QStringLiteral("  mean absolute difference from the peer's pixels: %1 of 255 (font %2)\n")
               .arg(difference, 0, 'f', 2)
               .arg(fontFile);
    return 0;
}

} // namespace

BRIMORA_BENCH(annotationRender, "full render of a 3840x2160 capture with 20 marks vs ImageMagick convert -draw", run);
