// The QR panel's engines: a 512-pixel PNG of a 100-character text written to a
// file, beside `qrencode -s 17 -m 2 -o` writing the same text's code; and the
// QR codes read from a 1920 × 1080 capture holding one code, beside `zbarimg -q`
// on the same PNG. Medians of both and each ratio ours / peer; the peers' times
// include their start.
//   brimora-bench qrCode [--runs N]

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "screenshot/capture/ScreenCaptureHelper.h"
#include "tools/utilities/QRCodeDetection.h"
#include "tools/utilities/QRCodeGeneration.h"

#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// A capture of a light page with text and one code off centre.
QImage capture(const QString& payload)
{
    // A new QImage holds undefined pixels, so the fill has to cover the whole picture before
    // anything is drawn on it.
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 248));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 40));
    for (int row = 0; row < 12; ++row)
        painter.drawText(QPoint(80, 120 + row * 40), QStringLiteral("Scan the code to open the page on your phone."));
    painter.drawImage(QPoint(1200, 300), QRCodeGeneration::generateQRCode(payload, 360));
    return image;
}

// Prints one line for each side and then the ratio. Labels are padded to 28 columns so the times
// line up, and the peer's first word names it in the ratio line: "qrencode -s 17 -m 2" becomes
// "qrencode".
void printPair(QTextStream& out, const QString& ours, const QString& peer, double oursMs, double peerMs)
{
    out << QStringLiteral("  %1 %2 ms\n").arg(ours, -28).arg(oursMs, 0, 'f', 2);
    out << QStringLiteral("  %1 %2 ms\n").arg(peer, -28).arg(peerMs, 0, 'f', 2);
    // The floor of 0.001 ms keeps the division finite. With ours at 5 ms and the peer at 20 ms
    // this prints 0.25; below 1 means ours is faster.
    out << QStringLiteral("  ratio (ours / %1) %2\n").arg(peer.section(QLatin1Char(' '), 0, 0)).arg(oursMs / std::max(peerMs, 0.001), 0, 'g', 3);
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // With 9 runs the median is the fifth sorted value; an even count such as 10 takes the upper
    // of the two middle ones.
    const int runs = peertiming::runsFrom(arguments, 9);
    const QString qrencode = QStandardPaths::findExecutable(QStringLiteral("qrencode"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (qrencode.isEmpty() || zbarimg.isEmpty()) {
        err << "qrCode: needs qrencode and zbarimg (bench/install-peers)\n";
        return 2;
    }
    QTemporaryDir dir;
    // The address has 82 characters, so 18 sevens fill it up to 100. The last argument cuts a
    // longer address to 100 as well, which keeps the length fixed if the address is edited.
    const QString text = QStringLiteral("https://example.org/articles/2026/12/15/qr-code-benchmark?ref=brimora&utm=bench&x=")
                             .leftJustified(100, QLatin1Char('7'), true);

    const QString oursFile = dir.filePath(QStringLiteral("ours.png"));
    // Encoding and saving are both inside the timed run because qrencode also ends with a file on
    // disk. One failed step makes the run false, and timed() then drops every figure.
    const auto oursMake = peertiming::timed(runs, [&] {
        const auto png = ScreenCaptureHelper::encodeImage(QRCodeGeneration::generateQRCode(text), false);
        QSaveFile file(oursFile);
        // The order matters: png is tested before it is dereferenced, and only commit() puts the
        // finished file at oursFile, where it is read back later for its size.
        return png && file.open(QIODevice::WriteOnly) && file.write(*png) == png->size() && file.commit();
    });
    const QString peerFile = dir.filePath(QStringLiteral("peer.png"));
    const auto peerMake = peertiming::timed(runs, [&] {
        return peertiming::runPeer(qrencode, {QStringLiteral("-l"), QStringLiteral("M"), QStringLiteral("-s"),
                                              QStringLiteral("17"), QStringLiteral("-m"), QStringLiteral("2"),
                                              QStringLiteral("-o"), peerFile, text})
            .has_value();
    });

    // Drawn once, outside the timing. Ours searches this image in memory, while zbarimg also has
    // to load and decode the PNG.
    const QImage screen = capture(text);
    const QString screenFile = dir.filePath(QStringLiteral("capture.png"));
    if (!screen.save(screenFile)) {
        err << "qrCode: cannot write " << screenFile << "\n";
        return 2;
    }
    QStringList oursFound;
    const auto oursRead = peertiming::timed(runs, [&] {
        // Finding no code still counts as a completed run; the last run's payloads are compared
        // with the text at the end.
        oursFound = QRCodeDetection::detectQRPayloads(screen);
        return true;
    });
    QByteArray peerFound;
    const auto peerRead = peertiming::timed(runs, [&] {
        // Any non-zero exit of zbarimg fails the run and so ends the benchmark with 1.
        const auto output = peertiming::runPeer(zbarimg, {QStringLiteral("-q"), screenFile});
        peerFound = output.value_or(QByteArray());
        return output.has_value();
    });
    if (oursMake.empty() || peerMake.empty() || oursRead.empty() || peerRead.empty()) {
        err << "qrCode: a run failed\n";
        return 1;
    }
    const QImage ours(oursFile);
    const QImage peer(peerFile);
    out << "qrCode: " << runs << " runs, medians\n";
    out << "generation: a " << text.size() << "-character text, ours " << ours.width() << "x" << ours.height()
        << " PNG, qrencode " << peer.width() << "x" << peer.height() << " PNG\n";
    printPair(out, QStringLiteral("generateQRCode + PNG"), QStringLiteral("qrencode -s 17 -m 2"),
              peertiming::median(oursMake), peertiming::median(peerMake));
    // "it" needs exactly one payload equal to the text; a second or differing payload prints
    // "nothing". zbarimg puts "QR-Code:" before the payload and a line break after it, hence the
    // prefix and the trim.
    out << "detection: a 1920x1080 capture with one code; ours read " << (oursFound == QStringList{text} ? "it" : "nothing")
        << ", zbarimg " << (peerFound.trimmed() == "QR-Code:" + text.toUtf8() ? "it" : "nothing") << "\n";
    printPair(out, QStringLiteral("detectQRPayloads"), QStringLiteral("zbarimg -q"), peertiming::median(oursRead),
              peertiming::median(peerRead));
    return 0;
}

} // namespace

BRIMORA_BENCH(qrCode, "a QR code PNG made beside qrencode, and one read from a 1920x1080 capture beside zbarimg", run);
