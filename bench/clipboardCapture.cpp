// The clipboard service polling and recording 200 copies made with xclip
// (4 a second) and then 60 s idle, its own CPU time; then the copyq server
// alone on the same display over the same copies and idle time; the ratio.
//   scripts/with-display build/bin/brimora-bench clipboardCapture [--copies N] [--idle S]

#include "BenchRegistry.h"
#include "CpuTime.h"
#include "OnDisplay.h"

#include "platform/SystemClipboard.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "tools/clipboard/ClipboardManager.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>


namespace {

// One shell makes every copy, so the copies cost the measured process nothing.
QStringList copyScript(int copies, int idleSeconds, const QString& tag)
{
    // QString::arg fills in only the numbered places, so the bare %s is left for the shell's
    // printf. With 200 copies and the tag brimora the clipboard gets "copy brimora 1" up to "copy
    // brimora 200", each text different from the last. The closing sleep keeps the shell alive
    // through the idle time, so its exit marks the end of the whole measured span.
    return {QStringLiteral("-c"),
            QStringLiteral("for i in $(seq %1); do printf 'copy %2 %s' \"$i\" | xclip -selection clipboard; "
                           "sleep 0.25; done; sleep %3")
                .arg(copies)
                .arg(tag)
                .arg(idleSeconds)};
}

// Waits in a nested event loop rather than in waitForFinished, so timers and events of objects on
// this thread, the clipboard service among them, keep being served. The process must have been
// started by the caller.
bool runToEnd(QProcess& process, int copies, int idleSeconds)
{
    QEventLoop wait;
    QObject::connect(&process, &QProcess::finished, &wait, &QEventLoop::quit);
    // The deadline is the expected length plus a minute: 200 copies and 60 s idle give (50 + 60 +
    // 60) * 1000 = 170000 ms. It quits the loop just as the finished signal does, which is why the
    // outcome is read from the process afterwards.
    QTimer::singleShot((copies / 4 + idleSeconds + 60) * 1000, &wait, &QEventLoop::quit);
    wait.exec();
    return process.state() == QProcess::NotRunning && process.exitCode() == 0;
}

int run(const QStringList& arguments)
{
    if (auto code = rerunOnDisplay(QStringLiteral("clipboardCapture"), arguments))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Text that is no number becomes 0 in toInt, so it ends up as one copy here and as no idle
    // time below.
    const int copies = std::max(1, argument(arguments, QStringLiteral("--copies"), QStringLiteral("200")).toInt());
    const int idle = std::max(0, argument(arguments, QStringLiteral("--idle"), QStringLiteral("60")).toInt());
    const QString time = QStringLiteral("/usr/bin/time");
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty() || !QFileInfo::exists(time)
        || QStandardPaths::findExecutable(QStringLiteral("copyq")).isEmpty()) {
        err << "clipboardCapture: needs xclip, /usr/bin/time and copyq (bench/install-peers)\n";
        return 2;
    }

    QTemporaryDir dir;
    qint64 recorded = 0;
    double ours = 0;
    {
        // Settings and service live in this block only, so ours is gone before copyq runs over its
        // own copies.
        SettingsStore settings(dir.path() + QStringLiteral("/Brimora.conf"));
        ClipboardManager manager({settings, SystemClipboard::shared(), Workspace::shared(), nullptr,
                                  dir.path() + QStringLiteral("/Clipboard")});
        manager.start();
        QProcess driver;
        // Read after start(), so the service's start-up stays out of the difference.
        const double before = cpuSeconds();
        driver.start(QStringLiteral("sh"), copyScript(copies, idle, QStringLiteral("brimora")));
        if (!runToEnd(driver, copies, idle)) {
            err << "clipboardCapture: the copies did not run\n";
            return 2;
        }
        ours = cpuSeconds() - before;
        recorded = manager.history().entries.size();
    }

    // copyq keeps its data and settings under a home of its own for the run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    // Set beside HOME because inherited XDG folders would take precedence over it.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/data"));
    const QStringList session{QStringLiteral("-s"), QStringLiteral("brimorabench")};
    QProcess peer;
    peer.setProcessEnvironment(environment);
    // time writes its "cpu" line to stderr once the server exits, so the figure spans the server's
    // whole life, start-up included. The short-lived clients are processes of their own outside
    // it.
    peer.start(time, QStringList{QStringLiteral("-f"), QStringLiteral("cpu %U %S"), QStringLiteral("copyq")} + session);
    QProcess probe;
    probe.setProcessEnvironment(environment);
    bool serving = false;
    // A started process need not be answering yet, so the size command is repeated until it
    // succeeds, with 100 ms between tries and at most 100 tries.
    for (int attempt = 0; attempt < 100 && !serving; ++attempt) {
        probe.start(QStringLiteral("copyq"), session + QStringList{QStringLiteral("size")});
        serving = probe.waitForFinished(5000) && probe.exitCode() == 0;
        if (!serving)
            QThread::msleep(100);
    }
    if (!serving) {
        err << "clipboardCapture: the copyq server did not start\n";
        return 2;
    }
    QProcess driver;
    driver.start(QStringLiteral("sh"), copyScript(copies, idle, QStringLiteral("copyq")));
    const bool ran = runToEnd(driver, copies, idle);
    // The count has to be asked for before exit is sent, while there is still a server to answer.
    probe.start(QStringLiteral("copyq"), session + QStringList{QStringLiteral("size")});
    probe.waitForFinished(5000);
    const QByteArray peerRecorded = probe.readAllStandardOutput().trimmed();
    probe.start(QStringLiteral("copyq"), session + QStringList{QStringLiteral("exit")});
    probe.waitForFinished(10000);
    // A failed copy run is reported only here, after the server has been told to exit.
    if (!ran || !peer.waitForFinished(30000)) {
        err << "clipboardCapture: the copyq run did not finish\n";
        return 2;
    }
    // Minus one stands for no line found, since 0.00 is a possible reading.
    double theirs = -1;
    for (const QByteArray& line : peer.readAllStandardError().split('\n'))
        if (line.startsWith("cpu ")) {
            const QList<QByteArray> fields = line.split(' ');
            // User plus system seconds: "cpu 1.25 0.40" gives 1.65. Other stderr output is skipped
            // by the prefix test.
            theirs = fields.value(1).toDouble() + fields.value(2).toDouble();
        }
    if (theirs < 0) {
        err << "clipboardCapture: no CPU time from /usr/bin/time\n";
        return 2;
    }
    out << "clipboardCapture: " << copies << " copies at 4/s, then " << idle << " s idle\n";
    out << QStringLiteral("  %1 %2 s CPU, %3 entries\n").arg(QStringLiteral("brimora ClipboardManager"), -26)
               .arg(ours, 0, 'f', 3).arg(recorded);
    out << QStringLiteral("  %1 %2 s CPU, %3 items\n").arg(QStringLiteral("copyq server"), -26).arg(theirs, 0, 'f', 3)
               .arg(QString::fromUtf8(peerRecorded));
    // The floor of 0.01 s keeps the division defined when time reports 0.00.
    out << QStringLiteral("  ratio (ours / copyq) %1\n").arg(ours / std::max(theirs, 0.01), 0, 'f', 2);
    return 0;
}

} // namespace

BRIMORA_BENCH(clipboardCapture, "200 copies and 60 s idle: CPU time of the clipboard service beside copyq", run);
