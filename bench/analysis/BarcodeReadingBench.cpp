// Barcode reading of a 1920 × 1080 picture holding ten codes against the
// `zbarimg` command on the same PNG.

#include "BenchRegistry.h"
#include "AnalysisPeer.h"

#include "screenshot/analysis/BarcodeReading.h"

#include <QPainter>
#include <QSet>
#include <QStandardPaths>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

using namespace analysisbench;

namespace {

// One code to paint. The payload is compared in full with what each reader returns, and the corner
// given by `at` is where the finished picture is drawn on the page.
struct Code {
    ZXing::BarcodeFormat format;
    std::string payload;
    QSize size;
    QPoint at;
};

// Encodes the payload and paints one pixel per matrix cell, black where the cell is set. The
// picture takes its size from the matrix and not from code.size, so the loops stay in range
// whatever size the writer settles on.
QImage written(const Code& code)
{
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(code.format).setMargin(10).encode(code.payload, code.size.width(), code.size.height());
    QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// Six QR codes, two EAN-13 and two Code 128 on a light page with some text.
QImage picture(QSet<QString>& payloads)
{
    using ZXing::BarcodeFormat;
    std::vector<Code> codes;
    // Three columns 320 pixels apart and two rows 300 apart: i = 4 gives column 1, row 1, so the
    // corner is (400, 380) and the payload ends in 1004. At a width of 180 this leaves 140 pixels
    // between neighbours.
    for (int i = 0; i < 6; ++i)
        codes.push_back({BarcodeFormat::QRCode, "https://example.org/item/" + std::to_string(1000 + i), {180, 180},
                         {80 + (i % 3) * 320, 80 + (i / 3) * 300}});
    // An EAN-13 payload carries its check digit as the thirteenth digit, so it can be compared
    // whole with the number read back.
    codes.push_back({BarcodeFormat::EAN13, "4006381333931", {360, 140}, {1100, 80}});
    codes.push_back({BarcodeFormat::EAN13, "5901234123457", {360, 140}, {1100, 300}});
    codes.push_back({BarcodeFormat::Code128, "ORDER-2024-0042", {460, 140}, {1100, 560}});
    codes.push_back({BarcodeFormat::Code128, "SHIP 77 A", {460, 140}, {1100, 780}});
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 248));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 40));
    for (int row = 0; row < 6; ++row)
        painter.drawText(QPoint(80, 720 + row * 40), QStringLiteral("Scan a code to open its page or copy its number."));
    for (const Code& code : codes) {
        painter.drawImage(code.at, written(code));
        // The ten payloads differ from each other, so the size of the set is also the number of
        // codes. A repeated payload would lower the total printed at the end.
        payloads.insert(QString::fromStdString(code.payload));
    }
    return image;
}

// Returns 2 when the command is missing or the pictures cannot be written, 1 when a timed run
// fails, and 0 otherwise. Missed codes do not change the result.
int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = runsFrom(arguments, 7);
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty()) {
        err << "zbarimg is missing: run bench/install-peers (zbar-tools)\n";
        return 2;
    }
    QSet<QString> payloads;
    const QImage image = picture(payloads);
    QTemporaryDir dir;
    const PeerPictures files = writePeerPictures(dir, image);
    if (files.picture.isEmpty()) {
        err << "could not write the pictures\n";
        return 2;
    }

    QSet<QString> ours;
    QSet<QString> peer;
    const TurnTimes t = inTurns(
        runs,
        [&] {
            // Cleared on each run, so the figures at the end describe the last run alone and do
            // not add up what several runs found.
            ours.clear();
            for (const BarcodeObservation& found : readBarcodes(image))
                ours.insert(found.payload);
            return true;
        },
        [&] {
            // With --raw the command prints the payload without the name of its symbology in
            // front, so a line can be matched with a payload as it is.
            const auto output = runPeer(zbarimg, {QStringLiteral("-q"), QStringLiteral("--raw"), files.picture});
            peer.clear();
            if (output) {
                for (const QString& line : QString::fromUtf8(*output).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    peer.insert(line);
            }
            return output.has_value();
        },
        // zbarimg exits with 4 when it finds nothing, as on the blank picture that measures its start-up.
        [&] { return runPeer(zbarimg, {QStringLiteral("-q"), files.blank}, 4).has_value(); });
    if (t.empty()) {
        err << "a run failed\n";
        return 1;
    }
    out << "barcodeReading: 1920x1080 picture, " << payloads.size() << " codes (6 QR, 2 EAN-13, 2 Code 128), " << runs
        << " rounds in turns, medians\n";
    printTimes(out, QStringLiteral("readBarcodes"), QStringLiteral("zbarimg"), t);
    // The intersection counts right payloads only: nine right and one misread give 9 of 10. The
    // last argument fills both places of %3.
    out << QStringLiteral("  found: ours %1 of %3, peer %2 of %3\n")
               .arg((ours & payloads).size())
               .arg((peer & payloads).size())
               .arg(payloads.size());
    return 0;
}

} // namespace

BRIMORA_BENCH(barcodeReading, "barcodes of a 1920x1080 picture vs the zbarimg command on the same PNG", run);
