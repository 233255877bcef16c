// Ctrl+V in the Studio window of a 3840 × 2160 PNG that another X client owns,
// from the key press to the new preview published, against `xclip -o` reading
// the same clipboard; then the same paste until the Studio has drawn the
// picture, against a viewer doing the same job: `xclip -o | feh -` until the
// viewer's window is mapped.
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

#include <xcb/xcb.h>

#include <cstdlib>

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

// Top-level maps on the root window, seen on a connection of its own, so the
// viewer's window (or the frame the window manager puts around it) is seen
// the moment the server maps it.
class RootMaps {
public:
    RootMaps() : c_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_aux_sync();
    }
    ~RootMaps() { xcb_disconnect(c_); }
    RootMaps(const RootMaps&) = delete;
    RootMaps& operator=(const RootMaps&) = delete;

    bool ok() const { return !xcb_connection_has_error(c_); }
    void drain()
    {
        xcb_flush(c_);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }
    // Waits for the next map of a top-level, managed window; false after the time limit.
    bool nextMap(qint64 timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            xcb_generic_event_t* event = xcb_wait_for_event(c_);
            if (!event)
                return false;
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY
                && reinterpret_cast<xcb_map_notify_event_t*>(event)->event == root_
                && !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            if (mapped)
                return true;
        }
        return false;
    }

private:
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

// Counts the canvas's paints, so a round can wait for the picture to be drawn.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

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
            return store.sourceImage().width() == 3840 && store.renderGeneration() != generation && store.renderedOutput();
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

    // The same paste until the canvas has painted the new preview, beside a
    // viewer shown on what xclip reads, until its window is mapped.
    const QString feh = QStandardPaths::findExecutable(QStringLiteral("feh"));
    RootMaps maps;
    PaintCounter painted;
    page.canvas()->installEventFilter(&painted);
    std::vector<double> oursDrawn;
    std::vector<double> viewer;
    bool viewerRan = !feh.isEmpty() && maps.ok();
    const auto drawnRound = [&] {
        store.clearSource();
        waitFor([] { return false; }, 50);
        const int generation = store.renderGeneration();
        QElapsedTimer clock;
        clock.start();
        QProcess typist;
        typist.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+v")});
        const bool published = waitFor([&] {
            return store.sourceImage().width() == 3840 && store.renderGeneration() != generation && store.renderedOutput();
        }, 60000);
        const int paintsBefore = painted.paints;
        const bool drawn = published && waitFor([&] { return painted.paints > paintsBefore; }, 10000);
        oursDrawn.push_back(clock.nsecsElapsed() / 1e6);
        typist.waitForFinished(10000);
        return drawn;
    };
    const auto viewerRound = [&] {
        maps.drain();
        QProcess reader;
        QProcess shown;
        reader.setStandardOutputProcess(&shown);
        QElapsedTimer clock;
        clock.start();
        shown.start(feh, {QStringLiteral("--geometry"), QStringLiteral("1200x900+100+40"), QStringLiteral("-")});
        reader.start(xclip, {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                             QStringLiteral("image/png"), QStringLiteral("-o")});
        const bool mapped = maps.nextMap(30000);
        viewer.push_back(clock.nsecsElapsed() / 1e6);
        shown.kill();
        shown.waitForFinished(5000);
        reader.waitForFinished(5000);
        return mapped;
    };
    for (int round = 0; viewerRan && round < runs; ++round) {
        if (round % 2 == 0)
            viewerRan = drawnRound() && viewerRound();
        else
            viewerRan = viewerRound() && drawnRound();
    }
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
    if (!viewerRan) {
        err << "the viewer comparison did not run (is feh installed?)\n";
        return 1;
    }
    out << QStringLiteral("  ours  Ctrl+V until the Studio has drawn the picture   %1 ms\n").arg(median(oursDrawn), 8, 'f', 1);
    out << QStringLiteral("  peer  xclip -o | feh - until its window is mapped     %1 ms\n").arg(median(viewer), 8, 'f', 1);
    out << "  ratio ours/viewer: " << ratioText(oursDrawn, viewer) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(studioPaste, "Ctrl+V of a 3840x2160 PNG into the Studio vs xclip -o of the same clipboard", run);
