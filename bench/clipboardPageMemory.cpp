// brimora-bench clipboardPageMemory: resident memory of the shipped program
// showing the Clipboard Manager page over a history of 100 entries (20 of them
// images), written as history.json and blobs before the start; side by side
// with the copyq server holding the same 100 items with its window shown.
//   scripts/with-display build/bin/brimora-bench clipboardPageMemory [--brimora PATH]
#include "framework/ToolIDs.h"
#include "BenchRegistry.h"
#include "ProcessMemory.h"
#include "Waiting.h"

#include "tools/clipboard/ClipboardFolders.h"
#include "tools/clipboard/ClipboardHistoryFile.h"
#include "tools/clipboard/ClipboardRecords.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTextStream>

#include <optional>

namespace {

constexpr int kEntries = 100;
constexpr int kImageEvery = 5; // 20 images among the 100
constexpr int kStartTimeoutMs = 20000;
// Pause between the window being up and the memory reading, the same for both programs.
constexpr int kSettleMs = 3000;

// Used for our history and for copyq's add command alike, so both hold the same texts.
QString textItem(int i) { return QStringLiteral("Clipboard bench entry %1: some copied text to keep").arg(i); }

// A photo-like picture of 800 × 600, different for each index.
QByteArray imageItem(int i)
{
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 800, 600);
    // 37 shares no factor with 360, so each index below 360 gets a start hue of its own: index 5
    // gives 185, index 95 gives 275.
    gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 200, 230));
    gradient.setColorAt(1, QColor::fromHsv((i * 91) % 360, 160, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    // Fifty lines whose right ends wrap at 600, so their slant depends on the index: for i = 5 and
    // y = 84 the line ends at 672 % 600 = 72.
    for (int y = 0; y < 600; y += 12)
        painter.drawLine(0, y, 800, (y * (i + 3)) % 600);
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds the folder as the program will find it: image bytes in blob files, everything else in the
// history file, which refers to the blobs by name. Stops with false at the first folder or file
// that cannot be written.
bool writeHistory(const QString& folder)
{
    const QString blobs = ClipboardFolders::blobsFolder(folder);
    if (!QDir().mkpath(blobs))
        return false;
    ClipboardHistory history;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Newest first: index 0 is the last copy.
    for (int i = 0; i < kEntries; ++i) {
        ClipboardContent content = ClipboardContent::text(textItem(i));
        if (i % kImageEvery == 0) {
            const QByteArray png = imageItem(i);
            // The hash of the PNG bytes names the blob file and is also stored in the record, so
            // name, digest and size must all come from these same bytes.
            const QString digest = QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex());
            QFile blob(blobs + QLatin1Char('/') + digest + QStringLiteral(".png"));
            // A short write counts as a failure too, as the record states the full size.
            if (!blob.open(QIODevice::WriteOnly) || blob.write(png) != png.size())
                return false;
            content = ClipboardContent::imageRef({digest + QStringLiteral(".png"), digest, png.size(), 800, 600});
        }
        // Entries lie one minute apart going back: index 0 is stamped now, index 99 is 5940 s
        // older.
        history.entries.append(ClipboardEntry{QUuid::createUuid(), std::move(content), std::nullopt,
                                              QStringLiteral("Bench"), now.addSecs(-60 * i), false});
    }
    QFile file(ClipboardFolders::historyFile(folder));
    return file.open(QIODevice::WriteOnly) && file.write(ClipboardHistoryFile::encode(history)) > 0;
}

// Returns the resident size in KiB, or nothing if a step fails. The temporary home outlives the
// program on each path, because the process is stopped before the function returns.
std::optional<qint64> measureBrimora(const QString& binary, QTextStream& err)
{
    QTemporaryDir home;
    if (!prepareHome(home))
        return std::nullopt;
    // Must be done before the start below, so that the program comes up with the full history.
    if (!writeHistory(home.path() + QStringLiteral("/data/Brimora/Clipboard"))) {
        err << "clipboardPageMemory: cannot write the history\n";
        return std::nullopt;
    }

    QProcess brimora;
    brimora.setProcessEnvironment(environmentIn(home));
    brimora.setStandardOutputFile(QProcess::nullDevice());
    brimora.setStandardErrorFile(QProcess::nullDevice());
    brimora.start(binary, {QStringLiteral("--tool"), ToolID::clipboardManager});
    if (!brimora.waitForStarted(5000)) {
        err << "clipboardPageMemory: cannot start " << binary << "\n";
        return std::nullopt;
    }
    // A started process says nothing about its window, so the census is polled until it reports
    // both the window shown and exactly one tool page.
    const bool shown = waitFor([&] {
        const QJsonObject state = census(home);
        return state[QStringLiteral("shown")].toBool() && state[QStringLiteral("toolPages")].toInt() == 1;
    }, kStartTimeoutMs);
    if (!shown) {
        err << "clipboardPageMemory: the page did not show\n";
        stop(brimora);
        return std::nullopt;
    }
    // The condition is never true, so this simply waits out the settling time; the result is of no
    // interest.
    waitFor([] { return false; }, kSettleMs);
    // Read while the process still runs; after stop there would be no resident memory to read.
    const auto kib = residentKiB(brimora.processId());
    stop(brimora);
    return kib;
}

std::optional<qint64> measureCopyq(QTextStream& err)
{
    QTemporaryDir home;
    const QProcessEnvironment env = environmentIn(home);
    const QStringList session{QStringLiteral("-s"), QStringLiteral("brimorabench")};
    // Runs one copyq command against the session and is true only for exit code 0 within 10 s.
    // Closing the write channel gives the client end of input, which the image command needs since
    // it reads its data from stdin.
    const auto client = [&](const QStringList& arguments, const QByteArray& input = {}) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("copyq"), session + arguments);
        process.write(input);
        process.closeWriteChannel();
        return process.waitForFinished(10000) && process.exitCode() == 0;
    };
    // Started directly, without a wrapper, so processId() below is the server's own.
    QProcess server;
    server.setProcessEnvironment(env);
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(QStringLiteral("copyq"), session);
    if (!server.waitForStarted(5000) || !waitFor([&] { return client({QStringLiteral("size")}); }, kStartTimeoutMs)) {
        err << "clipboardPageMemory: the copyq server did not start\n";
        stop(server);
        return std::nullopt;
    }
    // Oldest first, so the newest ends on top as in our history.
    bool ok = true;
    // Runs from 99 down to 0 and stops at the first refusal. Index 0, an image, goes in last. The
    // same test on the index as in writeHistory picks the images, so both sides get the same 20.
    for (int i = kEntries - 1; i >= 0 && ok; --i)
        ok = i % kImageEvery == 0 ? client({QStringLiteral("write"), QStringLiteral("image/png"), QStringLiteral("-")}, imageItem(i))
                                  : client({QStringLiteral("add"), textItem(i)});
    // The window is shown only once all the items are in.
    ok = ok && client({QStringLiteral("show")});
    if (!ok) {
        err << "clipboardPageMemory: copyq refused an item\n";
        client({QStringLiteral("exit")});
        stop(server);
        return std::nullopt;
    }
    waitFor([] { return false; }, kSettleMs);
    const auto kib = residentKiB(server.processId());
    // Asks the server to quit by itself first; stop is for one still running after 5 s.
    client({QStringLiteral("exit")});
    if (!server.waitForFinished(5000))
        stop(server);
    return kib;
}

int clipboardPageMemory(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString brimora = QCoreApplication::applicationDirPath() + QStringLiteral("/brimora");
    // Arguments are read as name and value pairs. A last name without a value is ignored, and of
    // several --brimora options the last one wins.
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2)
        if (arguments[i] == QStringLiteral("--brimora"))
            brimora = arguments[i + 1];
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        err << "clipboardPageMemory: needs a display; run it under scripts/with-display\n";
        return 2;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("copyq")).isEmpty()) {
        err << "clipboardPageMemory: copyq is missing (bench/install-peers)\n";
        return 2;
    }
    // The two run one after the other, never together. The peer is measured even if ours failed,
    // so one run can report trouble on both sides.
    const auto ours = measureBrimora(brimora, err);
    const auto theirs = measureCopyq(err);
    // The test for zero guards the division in the ratio.
    if (!ours || !theirs || *theirs == 0)
        return 1;
    out << "VmRSS, MiB, 100 entries (20 images)\n";
    out << QStringLiteral("  brimora, Clipboard Manager page  %1\n").arg(mib(*ours), 0, 'f', 1);
    out << QStringLiteral("  copyq server, window shown       %1\n").arg(mib(*theirs), 0, 'f', 1);
    // Both values are in KiB, so the unit cancels out: 153600 against 102400 prints 1.50.
    out << QStringLiteral("ratio (ours / copyq) %1\n").arg(double(*ours) / double(*theirs), 0, 'f', 2);
    return 0;
}

} // namespace

BRIMORA_BENCH(clipboardPageMemory, "resident memory of the Clipboard Manager page over 100 entries, beside copyq",
              clipboardPageMemory);
