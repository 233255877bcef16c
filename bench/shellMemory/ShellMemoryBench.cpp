// brimora-bench shellMemory: resident memory of Brimora with a tool page open,
// then 3 s after its Studio window closed, beside an idle Qt Widgets window of
// the same size. Needs a display (scripts/with-display), xdotool and wmctrl.
#include "framework/ToolIDs.h"
#include "BenchRegistry.h"
#include "ProcessMemory.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <functional>
#include <optional>

namespace {

// shellMemory reads its arguments, checks for a display and the two X tools, then takes two
// measurements one after the other and prints them with their ratios. Each measurement starts its
// program in a temporary home of its own, waits for a sign that the window is up, lets it settle
// and reads the resident size of that process. measureBrimora goes on to close the window and
// reads the same process again. A measurement that fails yields nullopt, which ends the bench with
// 1.
constexpr int kStartTimeoutMs = 20000;
constexpr int kSettleMs = 1500;
constexpr int kAfterCloseMs = 3000;

// The predicate is never true, so waitFor runs to its full timeout.
void pause(int ms) { waitFor([] { return false; }, ms); }

// Waits at most 10 s and returns the trimmed standard output. The exit code is not looked at, so a
// program that fails without printing shows up as an empty string.
QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

struct BrimoraFigures {
    qint64 openKiB = 0;
    qint64 closedKiB = 0;
};

std::optional<BrimoraFigures> measureBrimora(const QString& binary, QTextStream& err)
{
    // Declared before the process and so destroyed after it: the folder outlives the program that
    // uses it.
    QTemporaryDir home;
    if (!prepareHome(home))
        return std::nullopt;

    const QProcessEnvironment env = environmentIn(home);
    QProcess brimora;
    brimora.setProcessEnvironment(env);
    brimora.setStandardOutputFile(QProcess::nullDevice());
    brimora.setStandardErrorFile(QProcess::nullDevice());
    brimora.start(binary, {QStringLiteral("--tool"), ToolID::convertImages});
    if (!brimora.waitForStarted(5000)) {
        err << "shellMemory: cannot start " << binary << "\n";
        return std::nullopt;
    }
    const qint64 pid = brimora.processId();
    // A key the census lacks reads as false or 0, so an early, incomplete one only means another
    // try until the 20 s are over.
    if (!waitFor([&] {
            const QJsonObject c = census(home);
            return c[QStringLiteral("shown")].toBool() && c[QStringLiteral("toolPages")].toInt() == 1;
        }, kStartTimeoutMs)) {
        err << "shellMemory: the Studio did not show a tool page (is " << binary
            << " the program with the stand-in tools?)\n";
        stop(brimora);
        return std::nullopt;
    }
    pause(kSettleMs);
    BrimoraFigures figures;
    figures.openKiB = residentKiB(pid).value_or(0);

    // Empty output still splits into one empty string, so first() is valid and the check below
    // catches "no match". With several matches, one per line, the first is taken.
    const QString window = run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                QString::number(pid), QStringLiteral("--name"), QStringLiteral("^Brimora$")},
                               env)
                               .split(QLatin1Char('\n'))
                               .first();
    if (window.isEmpty()) {
        err << "shellMemory: no Studio window found\n";
        stop(brimora);
        return std::nullopt;
    }
    run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), window}, env);
    // The clock starts at the close request, so the wait for the content to go counts towards the
    // 3 s: gone after 1.2 s leaves 1.8 s to wait, gone after 5 s leaves none.
    QElapsedTimer sinceClose;
    sinceClose.start();
    if (!waitFor([&] { return !census(home)[QStringLiteral("content")].toBool(); }, 10000))
        err << "shellMemory: the content was still there 10 s after closing\n";
    waitFor([&] { return sinceClose.elapsed() >= kAfterCloseMs; }, kAfterCloseMs + 1000);
    figures.closedKiB = residentKiB(pid).value_or(0);
    stop(brimora);
    return figures;
}

std::optional<qint64> measureFloor(const QString& binary, QTextStream& err)
{
    QTemporaryDir home;
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QProcess floor;
    floor.setProcessEnvironment(environmentIn(home));
    // Standard output stays on its pipe here, because the line the idle window prints is the sign
    // waited for.
    floor.start(binary, {});
    if (!floor.waitForStarted(5000) || !floor.waitForReadyRead(kStartTimeoutMs)) {
        err << "shellMemory: the idle window " << binary << " did not come up\n";
        stop(floor);
        return std::nullopt;
    }
    pause(kSettleMs);
    const auto kib = residentKiB(floor.processId());
    stop(floor);
    return kib;
}

int shellMemory(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString here = QCoreApplication::applicationDirPath();
    QString brimora = here + QStringLiteral("/brimora-test-tools");
    QString idle = here + QStringLiteral("/brimora-idle-window");
    // Arguments are taken in pairs, and a last one without a value is ignored: with "--brimora X
    // --floor", i = 2 fails 3 < 3 and idle keeps its default.
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QStringLiteral("--brimora"))
            brimora = arguments[i + 1];
        else if (arguments[i] == QStringLiteral("--floor"))
            idle = arguments[i + 1];
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        err << "shellMemory: needs a display; run it under scripts/with-display\n";
        return 2;
    }
    for (const QString& tool : {QStringLiteral("xdotool"), QStringLiteral("wmctrl")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            err << "shellMemory: " << tool << " is missing\n";
            return 2;
        }
    }
    const auto ours = measureBrimora(brimora, err);
    const auto floor = measureFloor(idle, err);
    // Both measurements have run by now, so each has reported its own failure. The floor is the
    // divisor below and must not be 0.
    if (!ours || !floor || *floor == 0)
        return 1;

    out << "VmRSS, MiB\n";
    out << QStringLiteral("  brimora, tool page open          %1\n").arg(mib(ours->openKiB), 0, 'f', 1);
    out << QStringLiteral("  brimora, 3 s after closing       %1\n").arg(mib(ours->closedKiB), 0, 'f', 1);
    out << QStringLiteral("  idle Qt Widgets window 1120x700  %1\n").arg(mib(*floor), 0, 'f', 1);
    out << QStringLiteral("ratio open / floor    %1\n").arg(double(ours->openKiB) / double(*floor), 0, 'f', 2);
    out << QStringLiteral("ratio closed / floor  %1\n").arg(double(ours->closedKiB) / double(*floor), 0, 'f', 2);
    return 0;
}

} // namespace

BRIMORA_BENCH(shellMemory, "resident memory with a tool page open and 3 s after closing the Studio, beside an idle "
                           "Qt Widgets window",
              shellMemory);
