// The blur redaction against ImageMagick's `convert -blur 0x<sigma>` on the
// same region of a 3024 × 1964 picture, and the full render beside it.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "imaging/GaussianBlur.h"
#include "screenshot/model/RedactionDrawing.h"
#include "screenshot/model/ScreenshotRenderer.h"

#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace peertiming;

namespace {

const QSize pictureSize(3024, 1964);
// The redaction: normalised (0.2, 0.2) to (0.6, 0.45), about 1210 × 491 pixels.
const QRectF redaction(0.2, 0.2, 0.4, 0.25);

// Forty rows of 70 letters with no spaces, the last baseline at 60 + 39 × 48 = 1932 of 1964. One
// seeded generator supplies both hues and letters, so the picture is the same on each run.
QImage picture()
{
    QImage image(pictureSize, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(248, 248, 250));
    QPainter painter(&image);
    QRandomGenerator random(11);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(34);
    painter.setFont(font);
    for (int row = 0; row < 40; ++row) {
        painter.setPen(QColor::fromHsv(random.bounded(360), 180, 120));
        QString line;
        for (int i = 0; i < 70; ++i)
            line += QChar(u'a' + char16_t(random.bounded(26)));
        painter.drawText(QPoint(40, 60 + row * 48), line);
    }
    return image;
}

// ImageMagick's form for a region, such as 300x200+10+20 for 300 by 200 pixels at (10, 20). The
// plus signs are literal, so x and y must not be negative; clipping the input to the picture sees
// to that.
QString geometry(const QRect& r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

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

    const QImage source = picture();
    const double sigma = ScreenshotRenderer::redactionBlurSigma(1);
    const int margin = ScreenshotRenderer::redactionBlurMargin(1);
    const QRect covered = ScreenshotRenderer::redactionSourcePixels(redaction, source.size());
    // Pixels near the region's edge draw on neighbours outside it, so the input grows by the
    // margin on each side and is clipped to the picture. With a margin of 30, a region starting at
    // x = 604 would need input from 574, and one starting at 10 from 0.
    const QRect input = covered.adjusted(-margin, -margin, margin, margin).intersected(source.rect());

    // Ours: exactly the filter call the blur redaction makes.
    QImage ours;
    const auto oursMs = timed(runs, [&] {
        ours = gaussianBlurred(source, sigma, input, covered);
        return !ours.isNull();
    });

    // The peer reads raw RGBA (no decoding to speak of), cuts the same input,
    // blurs it and cuts the covered part; a run without the blur measures its start-up and I/O.
    QTemporaryDir dir;
    const QString raw = dir.filePath(QStringLiteral("in.rgba"));
    QFile rawFile(raw);
    // Four-byte pixels make 3024 × 4 = 12096 bytes a row without padding, so the whole buffer can
    // go out in one write; a short write ends the bench.
    if (!rawFile.open(QIODevice::WriteOnly)
        || rawFile.write(reinterpret_cast<const char*>(source.constBits()), source.sizeInBytes()) != source.sizeInBytes()) {
        err << "could not write " << raw << "\n";
        return 2;
    }
    rawFile.close();
    const QString peerOut = dir.filePath(QStringLiteral("out.rgba"));
    // The +repage drops the offset that -crop leaves on the image; without it the second crop
    // would still be measured from the full picture's origin.
    const QStringList load{QStringLiteral("-size"), QStringLiteral("%1x%2").arg(pictureSize.width()).arg(pictureSize.height()),
                           QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:") + raw,
                           QStringLiteral("-crop"), geometry(input), QStringLiteral("+repage")};
    // The covered region in the cut input's coordinates: if covered starts at (604, 392) and input
    // at (574, 362), this starts at (30, 30).
    const QRect inInput = covered.translated(-input.topLeft());
    // The 0 before the x is the radius, which lets convert pick one to suit sigma.
    const QStringList blur = load + QStringList{QStringLiteral("-blur"), QStringLiteral("0x%1").arg(sigma),
                                                QStringLiteral("-crop"), geometry(inInput), QStringLiteral("+repage"),
                                                QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:") + peerOut};
    // Same read, crops and write as blur, so that the difference between the two is the blur
    // itself.
    const QStringList noBlur = load + QStringList{QStringLiteral("-crop"), geometry(inInput), QStringLiteral("+repage"),
                                                  QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:") + peerOut};
    // Order matters: both commands write peerOut, and the blurred pixels have to be the ones left
    // for meanAbsoluteDifference.
    const auto baselineMs = timed(runs, [&] { return runPeer(convert, noBlur).has_value(); });
    const auto peerMs = timed(runs, [&] { return runPeer(convert, blur).has_value(); });
    if (peerMs.empty() || baselineMs.empty() || oursMs.empty()) {
        err << "a run failed\n";
        return 1;
    }

    // Same result? Mean absolute difference per channel against the peer's output.
    const double difference = meanAbsoluteDifference(ours, peerOut);

    // The full render of a styled document carrying that redaction and a few marks.
    ScreenshotDocument document;
    document.style.windowFrame = ScreenshotStyle::WindowFrame::light;
    ScreenshotAnnotation hide;
    hide.id = QUuid::createUuid();
    hide.kind = ScreenshotAnnotation::ToolKind::redact;
    hide.start = redaction.topLeft();
    hide.end = redaction.bottomRight();
    ScreenshotAnnotation arrow = hide;
    arrow.kind = ScreenshotAnnotation::ToolKind::arrow;
    arrow.start = {0.8, 0.8};
    arrow.end = {0.62, 0.5};
    arrow.color = {0.95, 0.2, 0.25, 1};
    // The copy carries over what is not set again: the step keeps the arrow's colour and end
    // point.
    ScreenshotAnnotation step = arrow;
    step.kind = ScreenshotAnnotation::ToolKind::step;
    step.start = {0.1, 0.1};
    document.annotations = {hide, arrow, step};
    const auto renderMs = timed(runs, [&] { return ScreenshotRenderer::render(document, source).has_value(); });
    // Only the redaction goes; frame, arrow and step stay, so the gap between the two render times
    // is what the redaction costs within a full render.
    document.annotations = {arrow, step};
    const auto renderWithoutMs = timed(runs, [&] { return ScreenshotRenderer::render(document, source).has_value(); });

    const double oursMedian = median(oursMs);
    const double peerMedian = median(peerMs);
    // The floor keeps the divisor above zero when noise puts the baseline at or above the blur
    // run. Our own time has no start-up to subtract, as the filter runs inside this process.
    const double peerNet = std::max(peerMedian - median(baselineMs), 1e-3);
    out << "screenshotBlur: " << pictureSize.width() << "x" << pictureSize.height() << " picture, region "
        << covered.width() << "x" << covered.height() << " (input " << input.width() << "x" << input.height()
        << "), sigma " << sigma << ", " << runs << " runs, medians\n";
    out << QStringLiteral("  ours  blur redaction             %1 ms\n").arg(oursMedian, 8, 'f', 2);
    out << QStringLiteral("  peer  convert -blur 0x%1 total    %2 ms\n").arg(sigma).arg(peerMedian, 8, 'f', 2);
    out << QStringLiteral("  peer  start-up and raw I/O only  %1 ms\n").arg(median(baselineMs), 8, 'f', 2);
    out << QStringLiteral("  peer  blur alone (difference)    %1 ms\n").arg(peerNet, 8, 'f', 2);
    // The first ratio sets our filter against the blur alone, the second against the whole command
    // with start-up and I/O; below 1 ours is faster.
    out << QStringLiteral("  ratio ours/peer: %1 (blur alone), %2 (peer total)\n")
               .arg(oursMedian / peerNet, 0, 'f', 3)
               .arg(oursMedian / peerMedian, 0, 'f', 3);
    out << QStringLiteral("  mean absolute difference from the peer's pixels: %1 of 255\n").arg(difference, 0, 'f', 2);
    out << QStringLiteral("  full render, styled document with that redaction: %1 ms (without it: %2 ms)\n")
               .arg(median(renderMs), 0, 'f', 2)
               .arg(median(renderWithoutMs), 0, 'f', 2);
    return 0;
}

} // namespace

BRIMORA_BENCH(screenshotBlur, "blur redaction vs ImageMagick convert -blur on a 3024x1964 picture; full render time", run);
