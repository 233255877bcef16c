// Ctrl+V in the Studio window of a 3840 × 2160 PNG that another X client owns,
// from the key press to the new preview published, against `xclip -o` reading
// the same clipboard.
//   BRIMORA_BENCH_WIDGETS=1 QT_QPA_PLATFORM=xcb scripts/with-display build/bin/brimora-bench studioPaste [--runs N]

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "platform/SettingsStore.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "screenshot/studio/ScreenshotStudioView.h"
#include "screenshot/studio/StudioCanvasView.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

using namespace peertiming;

namespace {

// Panels and lines of text, so the PNG is as hard to decode as a real screen's.
QImage screen(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 248));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    painter.setFont(font);
    for (int y = 0; y < size.height(); y += 30) {
        painter.setPen(QColor::fromHsv((y / 30 * 37) % 360, 120, 90));
        painter.drawText(QPoint(20, y + 22), QStringLiteral("line %1 of a busy screen with words and numbers 0123456789 ").arg(y).repeated(4));
    }
    return image;
}

// Sleeps between events as the program's own loop does: a loop that spins here
// takes a core from the paste's worker threads.
bool waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait now and then, so the time limit holds when nothing happens.
    QTimer wake;
    wake.start(std::min(ms, 100));
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        err << "studioPaste shows the Studio page: BRIMORA_BENCH_WIDGETS=1 QT_QPA_PLATFORM=xcb "
               "scripts/with-display build/bin/brimora-bench studioPaste\n";
        return 2;
    }
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (xclip.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        err << "studioPaste: needs xclip and xdotool\n";
        return 2;
    }
    const int runs = runsFrom(arguments, 5);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    if (!screen(QSize(3840, 2160)).save(file)) {
        err << "could not write the picture\n";
        return 2;
    }
    // Another client owns the clipboard for the whole run.
    QProcess owner;
    owner.start(xclip, {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                        QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-i"), file});
    if (!waitFor([] {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasFormat(QStringLiteral("image/png"));
        }, 10000)) {
        err << "xclip did not take the clipboard\n";
        return 1;
    }

    // A store over settings of its own, without the automatic scan.
    SettingsStore settings(dir.filePath(QStringLiteral("Brimora.conf")));
    ScreenshotStudioStore::Services services;
    services.defaults = &settings;
    services.spillFolder = [folder = dir.path()]() -> std::expected<QString, QString> { return folder; };
    ScreenshotStudioStore store(std::move(services));
    store.setAutoSmartScanEnabled(false);
    ScreenshotStudioView::Services pageServices;
    pageServices.store = &store;
    ScreenshotStudioView page(pageServices);
    page.setGeometry(100, 40, 1200, 900);
    page.show();
    const bool active = waitFor([&] {
        page.activateWindow();
        page.canvas()->setFocus();
        return QApplication::focusWidget() == page.canvas();
    }, 10000);
    if (!active) {
        err << "the Studio window did not take the keyboard\n";
        return 1;
    }

    const auto oursRound = [&] {
        store.clearSource();
        const int generation = store.renderGeneration();
        // Not waited for: this thread keeps taking events while xdotool types,
        // as the program's would, so the paste starts when the key arrives and
        // not when xdotool has released the keys and exited.
        QProcess typist;
        typist.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+v")});
        const bool published = waitFor([&] {
            return store.sourceCG().width() == 3840 && store.renderGeneration() != generation && store.renderedOutput();
        }, 60000);
        const bool typed = typist.state() == QProcess::NotRunning || typist.waitForFinished(10000);
        return published && typed && typist.exitStatus() == QProcess::NormalExit && typist.exitCode() == 0;
    };
    // The timer starts before the key is sent: the sending is part of ours only.
    const auto peerRound = [&] {
        return runPeer(xclip, {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                               QStringLiteral("image/png"), QStringLiteral("-o")})
            .has_value();
    };
    const auto rounds = interleaved(runs, oursRound, peerRound);
    const auto& ours = rounds.ours;
    const auto& peer = rounds.peer;
    owner.kill();
    owner.waitForFinished(5000);
    if (ours.empty() || peer.empty()) {
        err << "a run failed\n";
        return 1;
    }
    out << "studioPaste: Ctrl+V of a 3840x2160 PNG owned by another client, " << runs
        << " rounds, ours and the peer in turns, medians\n";
    out << QStringLiteral("  ours  Ctrl+V to the new preview published  %1 ms\n").arg(median(ours), 8, 'f', 1);
    out << QStringLiteral("  peer  xclip -o of the same clipboard        %1 ms\n").arg(median(peer), 8, 'f', 1);
    out << "  ratio ours/peer: " << ratioText(ours, peer) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(studioPaste, "Ctrl+V of a 3840x2160 PNG into the Studio vs xclip -o of the same clipboard", run);
