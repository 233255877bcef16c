// Opening the Record Screen page: from the tool's page being made and shown
// (as the Studio does when the tool is selected) until it shows its display,
// window and microphone lists, side by side with `pactl list short sources`
// followed by `wmctrl -l` (the floor: the same listings as bare commands).
// A private sound server with one null source and a fixture window give each
// list an entry. Needs an X display:
// scripts/with-display build/bin/brimora-bench recordScreenPage

#include "BenchHome.h"
#include "BenchRegistry.h"
#include "OnDisplay.h"
#include "PeerTiming.h"
#include "Waiting.h"

#include "recording/session/RecordScreenTool.h"
#include "recording/session/RecordScreenView.h"
#include "recording/session/RecordingOptionsSection.h"
#include "recording/session/RecordingSessionStore.h"
#include "recording/session/RecordingSourcesSection.h"
#include "support/PrivatePulseServer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

using namespace peertiming;

namespace {

int run(const QStringList& arguments)
{
    if (const auto code = rerunOnDisplay(QStringLiteral("recordScreenPage"), arguments, true))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    const QString wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    if (pactl.isEmpty() || wmctrl.isEmpty()) {
        err << "recordScreenPage needs pactl and wmctrl (bench/install-peers)\n";
        return 2;
    }
    const int runs = runsFrom(arguments, 10);
    const BenchHome home;
    PrivatePulseServer pulse({QStringLiteral("module-null-sink sink_name=speakers"),
                              QStringLiteral("module-null-source source_name=microphone")});
    if (!pulse.running()) {
        err << "pulseaudio did not start\n";
        return 2;
    }
    qputenv("PULSE_SERVER", pulse.address());

    QProcess fixture;
    fixture.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora-bench-fixture-window"),
                  {QStringLiteral("--class"), QStringLiteral("BenchRecordScreenPage")});
    if (!fixture.waitForStarted(10000) || !fixture.waitForReadyRead(10000)) {
        err << "the fixture window did not start\n";
        return 1;
    }
    serveUntil([] { return false; }, 500);

    std::vector<double> ours;
    for (int i = 0; i <= runs; ++i) {
        // A store of its own each time, so no list is there before the page asks.
        RecordingSessionStore store;
        RecordScreenTool tool(&store);
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QWidget> page = tool.makeMainView();
        page->resize(1100, 900);
        page->show();
        auto* view = page->findChild<RecordScreenView*>();
        const bool listed = view && serveUntil([&] {
            return view->sources()->displayPicker()->count() > 0 && view->sources()->windowPicker()->count() > 0
                   && view->options()->microphonePicker()->count() > 0;
        }, 20000);
        const double ms = clock.nsecsElapsed() / 1e6;
        if (!listed) {
            err << "the page did not list a display, a window and a microphone\n";
            return 1;
        }
        // The first showing is the warm-up: it loads what every later one finds loaded.
        if (i > 0)
            ours.push_back(ms);
        page.reset();
        serveUntil([] { return false; }, 200);
    }

    const std::vector<double> peer = timed(runs, [&] {
        return runPeer(pactl, {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")})
               && runPeer(wmctrl, {QStringLiteral("-l")});
    });
    fixture.kill();
    fixture.waitForFinished();
    if (peer.empty()) {
        err << "pactl or wmctrl failed\n";
        return 1;
    }
    const double oursMs = median(ours);
    const double peerMs = median(peer);
    out << "recordScreenPage: " << runs << " showings of the Record Screen page until its display, window and "
                                            "microphone lists are filled; medians in ms\n";
    out << QStringLiteral("  ours  %1\n").arg(oursMs, 0, 'f', 1);
    out << QStringLiteral("  peer  %1 (pactl list short sources, then wmctrl -l, start-up included)\n").arg(peerMs, 0, 'f', 1);
    out << QStringLiteral("  ratio ours/peer: %1\n").arg(peerMs > 0 ? oursMs / peerMs : 0.0, 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(recordScreenPage, "Record Screen page shown until its display, window and microphone lists fill, vs pactl + wmctrl",
              run);
