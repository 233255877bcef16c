// The Studio store's heavy steps against ImageMagick's convert: the spill of a
// 36-megapixel capture (PNG write) and its reload (PNG decode), the preview
// reduction of a 1200 × 30000 scrolling capture, and Save PNG… of a 4K capture
// in the default style.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "imaging/OrientedImage.h"
#include "screenshot/studio/PreviewReduction.h"
#include "screenshot/studio/SpillFile.h"
#include "screenshot/studio/StudioOutputRendering.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace peertiming;

namespace {

// Something like a screen: panels, bars and lines of text.
QImage screenLike(QSize size, QImage::Format format, int seed)
{
    QImage image(size, format);
    image.fill(QColor(246, 246, 248));
    QPainter painter(&image);
    // A fixed seed gives the same picture on each call, so separate runs of the benchmark work on
    // the same pixels.
    QRandomGenerator random(seed);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    painter.setFont(font);
    // Tiles of 900 × 420 cover the picture. A 7360 × 4912 capture gets 9 columns and 12 rows of
    // them, and the painter clips what reaches past the right and bottom edges. The last text
    // baseline is at 120 + 9 × 28 = 372, inside its tile.
    for (int y = 0; y < size.height(); y += 420) {
        for (int x = 0; x < size.width(); x += 900) {
            painter.fillRect(x + 20, y + 20, 860, 60, QColor::fromHsv(random.bounded(360), 90, 230));
            painter.setPen(QColor(40, 40, 48));
            for (int row = 0; row < 10; ++row) {
                // Words of six random letters: the space falls at i = 6, 13, 20 and so on. Random
                // letters keep whole lines from repeating, which would make the PNG easier to
                // compress.
                QString line;
                for (int i = 0; i < 60; ++i)
                    line += i % 7 == 6 ? QChar(u' ') : QChar(u'a' + char16_t(random.bounded(26)));
                painter.drawText(QPoint(x + 30, y + 120 + row * 28), line);
            }
        }
    }
    return image;
}

// An empty result has already been reported to err, so callers just return 2.
std::optional<QString> peerTool(QTextStream& err)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        err << "ImageMagick's convert is missing: run bench/install-peers\n";
        return std::nullopt;
    }
    return convert;
}

// The distribution's policy caps pictures at 16,000 pixels a side and keeps
// large ones on disk; the peer gets room for what the benchmark gives it.
bool allowLargePictures(const QTemporaryDir& dir)
{
    // ImageMagick looks for a file of exactly this name in its configuration folder. The
    // 30,000-row page is past the 16,000 cap, so this has to run before the first peer run.
    QFile policy(dir.filePath(QStringLiteral("policy.xml")));
    if (!policy.open(QIODevice::WriteOnly))
        return false;
    policy.write("<policymap>\n"
                 "  <policy domain=\"resource\" name=\"width\" value=\"64KP\"/>\n"
                 "  <policy domain=\"resource\" name=\"height\" value=\"64KP\"/>\n"
                 "  <policy domain=\"resource\" name=\"memory\" value=\"2GiB\"/>\n"
                 "  <policy domain=\"resource\" name=\"map\" value=\"4GiB\"/>\n"
                 "</policymap>\n");
    // Closing flushes Qt's buffer, so the whole policy is written before a convert process reads
    // it.
    policy.close();
    // Child processes inherit the variable, which is how it reaches convert. QTemporaryDir deletes
    // the folder when it goes out of scope, so dir has to outlive the peer runs.
    qputenv("MAGICK_CONFIGURE_PATH", QFile::encodeName(dir.path()));
    return true;
}

// Writes bare pixels with no header, so the reader must be told size, depth and channel order.
// Bytes go out in memory order: RGB888 matches rgb: and RGBA8888 matches rgba:, while RGB32 would
// come out blue first on a little-endian machine.
bool writeRaw(const QImage& image, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QImage pads scan lines to a multiple of 4 bytes and the raw format has no padding, so only
    // the pixel bytes are written. An RGB888 row of 5 pixels is 15 bytes in a 16-byte scan line.
    const qsizetype rowBytes = qsizetype(image.width()) * (image.depth() / 8);
    for (int y = 0; y < image.height(); ++y)
        if (file.write(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes) != rowBytes)
            return false;
    return true;
}

// The label is padded on the right to 40 characters and the time on the left to 9, so the columns
// line up. The second arg() works on the result of the first, so a label must not contain a marker
// such as %1.
QString line(const QString& label, double ms) { return QStringLiteral("  %1 %2 ms\n").arg(label, -40).arg(ms, 9, 'f', 1); }

// Returns 2 when the setup fails and 1 when a measured step fails, as the other two benchmarks
// below do.
int runSpill(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = runsFrom(arguments, 5);
    const auto convert = peerTool(err);
    QTemporaryDir dir;
    if (!convert || !dir.isValid() || !allowLargePictures(dir))
        return 2;

    // 7360 × 4912: 36.2 megapixels, opaque like a screen grab.
    const QImage capture = screenLike({7360, 4912}, QImage::Format_RGB888, 7);
    // One id serves all the runs, so each write goes to the same file name.
    const QUuid id = QUuid::createUuid();
    const std::atomic_bool notCancelled = false;
    QString spill;
    const auto writeMs = timed(runs, [&] {
        // Clears the file of the run before, so each write starts without one. This happens inside
        // the timed step and counts towards our time. The last run's file stays, since the reload
        // and the peer's decode both need it.
        SpillFile::remove(dir.filePath(SpillFile::fileName(id)));
        const auto written = SpillFile::write(capture, dir.path(), id, notCancelled);
        spill = written ? written->path : QString();
        return written.has_value();
    });
    // Kept outside the timed step so the size of the last decoded picture can be checked against
    // the capture.
    QImage reloaded;
    const auto readMs = timed(runs, [&] {
        const auto image = loadUprightImage(spill);
        reloaded = image ? *image : QImage();
        return image.has_value();
    });
    if (writeMs.empty() || readMs.empty() || reloaded.size() != capture.size()) {
        err << "our spill or reload failed\n";
        return 1;
    }

    // The peer reads the same pixels raw and writes a truecolour PNG at the same
    // zlib level with adaptive filtering; then decodes our spill file.
    const QString raw = dir.filePath(QStringLiteral("capture.rgb"));
    if (!writeRaw(capture, raw)) {
        err << "could not write " << raw << "\n";
        return 2;
    }
    // These options must come before the file name, as they tell convert how to read it. They have
    // to agree with the capture: 7360 × 4912 × 3 bytes is 108,456,960 bytes of raw data.
    const QStringList load{QStringLiteral("-size"), QStringLiteral("7360x4912"), QStringLiteral("-depth"),
                           QStringLiteral("8"), QStringLiteral("rgb:") + raw};
    const QString peerPNG = dir.filePath(QStringLiteral("peer.png"));
    // The level is read from SpillFile, so the peer follows when ours changes. PNG24 keeps alpha
    // out of the peer's file, to match the RGB888 capture.
    const QStringList write = load + QStringList{QStringLiteral("-define"),
                                                 QStringLiteral("png:compression-level=%1").arg(SpillFile::zlibLevel),
                                                 QStringLiteral("-define"), QStringLiteral("png:compression-filter=5"),
                                                 QStringLiteral("PNG24:") + peerPNG};
    // The null: output throws the picture away, so this measures start-up plus the raw read, the
    // part of peerWriteMs that is not PNG writing.
    const auto peerLoadMs = timed(runs, [&] { return runPeer(*convert, load + QStringList{QStringLiteral("null:")}).has_value(); });
    const auto peerWriteMs = timed(runs, [&] { return runPeer(*convert, write).has_value(); });
    // A single white pixel made in memory leaves almost nothing but process start-up, the baseline
    // for the decode.
    const QStringList startUp{QStringLiteral("-size"), QStringLiteral("1x1"), QStringLiteral("xc:white"),
                              QStringLiteral("null:")};
    const auto peerStartMs = timed(runs, [&] { return runPeer(*convert, startUp).has_value(); });
    const auto peerReadMs = timed(runs, [&] { return runPeer(*convert, {spill, QStringLiteral("null:")}).has_value(); });
    if (peerLoadMs.empty() || peerWriteMs.empty() || peerStartMs.empty() || peerReadMs.empty()) {
        err << "a peer run failed\n";
        return 1;
    }

    const double ourWrite = median(writeMs);
    const double ourRead = median(readMs);
    // Net time is the total less the baseline. With a total of 900 ms, a baseline of 250 ms and
    // ours at 325 ms, the net is 650 ms and the ratios below are 0.361 and 0.500. The floor of
    // 0.001 ms keeps the divisor positive when noise puts the baseline above the total.
    const double peerWrite = std::max(median(peerWriteMs) - median(peerLoadMs), 1e-3);
    const double peerRead = std::max(median(peerReadMs) - median(peerStartMs), 1e-3);
    out << "studioSpill: 7360x4912 capture (36.2 MP), PNG at zlib level " << SpillFile::zlibLevel << ", " << runs
        << " runs, medians\n";
    out << line(QStringLiteral("ours  spill write"), ourWrite);
    out << line(QStringLiteral("peer  PNG write (total)"), median(peerWriteMs));
    out << line(QStringLiteral("peer  start-up and raw read only"), median(peerLoadMs));
    out << line(QStringLiteral("ours  reload (decode)"), ourRead);
    out << line(QStringLiteral("peer  decode of our file (total)"), median(peerReadMs));
    out << line(QStringLiteral("peer  start-up only"), median(peerStartMs));
    // Sizes stand beside the times because a faster encoder may simply compress less.
    out << QStringLiteral("  sizes: ours %1 bytes, peer %2 bytes\n")
               .arg(QFileInfo(spill).size())
               .arg(QFileInfo(peerPNG).size());
    out << QStringLiteral("  ratio ours/peer: write %1 (net %2), decode %3 (net %4)\n")
               .arg(ourWrite / median(peerWriteMs), 0, 'f', 3)
               .arg(ourWrite / peerWrite, 0, 'f', 3)
               .arg(ourRead / median(peerReadMs), 0, 'f', 3)
               .arg(ourRead / peerRead, 0, 'f', 3);
    return 0;
}

int runPreview(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = runsFrom(arguments, 7);
    const auto convert = peerTool(err);
    QTemporaryDir dir;
    if (!convert || !dir.isValid() || !allowLargePictures(dir))
        return 2;

    // The page is opaque, so premultiplied and straight alpha hold the same bytes, and convert can
    // read the rows as plain rgba:.
    const QImage page = screenLike({1200, 30000}, QImage::Format_RGBA8888_Premultiplied, 3);
    QImage reduced;
    const auto oursMs = timed(runs, [&] {
        // 1200 × 30000 scaled by 0.4 is 480 × 12000. The peer's -resize below has the same size
        // written out, so a changed preview limit fails here instead of comparing unequal work.
        reduced = makePreviewSourceImage(page, PreviewReduction::previewMaxPixelSize);
        return reduced.size() == QSize(480, 12000);
    });
    const QString raw = dir.filePath(QStringLiteral("page.rgba"));
    if (oursMs.empty() || !writeRaw(page, raw)) {
        err << "our reduction or the raw file failed\n";
        return 1;
    }
    const QStringList load{QStringLiteral("-size"), QStringLiteral("1200x30000"), QStringLiteral("-depth"),
                           QStringLiteral("8"), QStringLiteral("rgba:") + raw};
    // The target has the page's own 1:25 shape, so -resize, which keeps proportions by default,
    // gives exactly this size.
    const QStringList resize = load + QStringList{QStringLiteral("-resize"), QStringLiteral("480x12000")};
    const auto baselineMs = timed(runs, [&] { return runPeer(*convert, load + QStringList{QStringLiteral("null:")}).has_value(); });
    const auto peerMs = timed(runs, [&] { return runPeer(*convert, resize + QStringList{QStringLiteral("null:")}).has_value(); });
    // One more peer run, outside the timing, writes its pixels for the comparison. The medians
    // therefore hold no file write for the peer.
    const QString peerOut = dir.filePath(QStringLiteral("peer.rgba"));
    if (baselineMs.empty() || peerMs.empty()
        || !runPeer(*convert, resize + QStringList{QStringLiteral("-depth"), QStringLiteral("8"),
                                                   QStringLiteral("rgba:") + peerOut})) {
        err << "a peer run failed\n";
        return 1;
    }

    const double difference = meanAbsoluteDifference(reduced, peerOut);
    const double ours = median(oursMs);
    const double peerNet = std::max(median(peerMs) - median(baselineMs), 1e-3);
    out << "studioPreviewReduction: 1200x30000 scrolling capture to 480x12000, " << runs << " runs, medians\n";
    out << line(QStringLiteral("ours  preview reduction"), ours);
    out << line(QStringLiteral("peer  convert -resize 480x12000 (total)"), median(peerMs));
    out << line(QStringLiteral("peer  start-up and raw read only"), median(baselineMs));
    out << QStringLiteral("  ratio ours/peer: %1 (resize alone), %2 (peer total)\n")
               .arg(ours / peerNet, 0, 'f', 3)
               .arg(ours / median(peerMs), 0, 'f', 3);
    // The difference is only reported: it does not change the exit code.
    out << QStringLiteral("  mean absolute difference from the peer's pixels: %1 of 255\n").arg(difference, 0, 'f', 2);
    return 0;
}

int runSave(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = runsFrom(arguments, 5);
    const auto convert = peerTool(err);
    QTemporaryDir dir;
    if (!convert || !dir.isValid() || !allowLargePictures(dir))
        return 2;

    // The default style: aurora backdrop, padding 56, corners 14, shadow 0.45.
    const QImage capture = screenLike({3840, 2160}, QImage::Format_RGB32, 11);
    // Left as constructed, which is what makes this the default style.
    const ScreenshotDocument document;
    const QString ours = dir.filePath(QStringLiteral("ours.png"));
    QSize written;
    const auto oursMs = timed(runs, [&] {
        // The result has two layers, a success that may still hold no size. Either kind of absence
        // leaves written as an invalid QSize, which fails the run.
        const auto saved = StudioOutputRendering::writeStyledImage(capture, document, false, ours);
        written = saved && *saved ? **saved : QSize();
        return written.isValid();
    });
    // Saved outside the timing. Ours starts from pixels in memory while the peer must decode this
    // file, and baselineMs measures that extra cost.
    const QString input = dir.filePath(QStringLiteral("capture.png"));
    if (oursMs.empty() || !capture.save(input)) {
        err << "our save or the peer's input failed\n";
        return 1;
    }

    // The peer pads the same picture onto a two-colour gradient, rounds its
    // corners and drops a shadow under it, then writes a PNG.
    const int width = written.width();
    // The peer's canvas takes its size from our output, so our save has to succeed first.
    const int height = written.height();
    const QString peerOut = dir.filePath(QStringLiteral("peer.png"));
    // convert works from left to right, so the order matters. The inner mask is white inside the
    // rounded rectangle, whose corners run from 0 to 3839 and 2159, and CopyOpacity turns its
    // brightness into the picture's alpha. The shadow is made from a clone at 45% opacity, blur 18
    // and 10 pixels down, and +swap puts it beneath the picture. After the merge, +repage drops
    // the layer offset so that centring on the gradient starts clean.
    const QStringList recipe{
        QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height), QStringLiteral("gradient:#2673F5-#8C3DEB"),
        QStringLiteral("("), input,
        QStringLiteral("("), QStringLiteral("-size"), QStringLiteral("3840x2160"), QStringLiteral("xc:black"),
        QStringLiteral("-fill"), QStringLiteral("white"), QStringLiteral("-draw"),
        QStringLiteral("roundrectangle 0,0,3839,2159,14,14"), QStringLiteral(")"),
        QStringLiteral("-alpha"), QStringLiteral("off"), QStringLiteral("-compose"), QStringLiteral("CopyOpacity"),
        QStringLiteral("-composite"),
        QStringLiteral("("), QStringLiteral("+clone"), QStringLiteral("-background"), QStringLiteral("black"),
        QStringLiteral("-shadow"), QStringLiteral("45x18+0+10"), QStringLiteral(")"),
        QStringLiteral("+swap"), QStringLiteral("-background"), QStringLiteral("none"), QStringLiteral("-layers"),
        QStringLiteral("merge"), QStringLiteral("+repage"), QStringLiteral(")"),
        QStringLiteral("-gravity"), QStringLiteral("center"), QStringLiteral("-compose"), QStringLiteral("over"),
        QStringLiteral("-composite"), peerOut};
    const auto peerMs = timed(runs, [&] { return runPeer(*convert, recipe).has_value(); });
    const auto baselineMs = timed(runs, [&] { return runPeer(*convert, {input, QStringLiteral("null:")}).has_value(); });
    if (peerMs.empty() || baselineMs.empty()) {
        err << "a peer run failed\n";
        return 1;
    }

    const double oursMedian = median(oursMs);
    // Rendering, encoding and writing remain once start-up and the PNG read are taken off.
    const double peerNet = std::max(median(peerMs) - median(baselineMs), 1e-3);
    out << "studioSavePNG: 3840x2160 capture, default style, " << width << "x" << height << " output, " << runs
        << " runs, medians\n";
    out << line(QStringLiteral("ours  render, encode, write"), oursMedian);
    out << line(QStringLiteral("peer  convert recipe (total)"), median(peerMs));
    out << line(QStringLiteral("peer  start-up and PNG read only"), median(baselineMs));
    out << QStringLiteral("  sizes: ours %1 bytes, peer %2 bytes\n")
               .arg(QFileInfo(ours).size())
               .arg(QFileInfo(peerOut).size());
    out << QStringLiteral("  ratio ours/peer: %1 (peer total), %2 (without its start-up and read)\n")
               .arg(oursMedian / median(peerMs), 0, 'f', 3)
               .arg(oursMedian / peerNet, 0, 'f', 3);
    return 0;
}

} // namespace

// The first argument is the name given on the command line. The report's heading repeats it as
// text, so a rename needs both.
BRIMORA_BENCH(studioSpill, "Studio spill (PNG write) and reload of a 36 MP capture vs ImageMagick convert", runSpill);
BRIMORA_BENCH(studioPreviewReduction, "Studio preview reduction of a 1200x30000 capture vs convert -resize",
              runPreview);
BRIMORA_BENCH(studioSavePNG, "Studio Save PNG of a 3840x2160 capture in the default style vs a convert recipe",
              runSave);
