// brimora-bench windowPageMemory: resident memory of Brimora showing the
// Window Manager page with 100 remembered rules, beside openbox's settings
// program obconf shown on the same display. Needs a display
// (scripts/with-display) and obconf (bench/install-peers).
#include "framework/ToolIDs.h"
#include "BenchRegistry.h"
#include "ProcessMemory.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

namespace {

constexpr int kStartTimeoutMs = 20000;
// Time given to a shown window to finish loading before its memory is read. Both programs get the
// same, so neither is read at an earlier stage than the other.
constexpr int kSettleMs = 1500;

// The condition never holds, so waitFor runs for its full time.
void pause(int ms) { waitFor([] { return false; }, ms); }

// rules × {"app-N", a rememberable action, both display setups in turn}.
QByteArray rememberedRules(int count)
{
    static const char* actions[] = {"leftHalf", "rightHalf", "topHalf", "bottomHalf", "topLeft", "topRight",
                                    "bottomLeft", "bottomRight", "maximize", "maximizeHeight", "center"};
    QJsonArray rules;
    for (int i = 0; i < count; ++i) {
        // Rules come in pairs for one app: i 0 and 1 are both bench.app-0, first for a single
        // display and then for several, so 100 rules cover 50 apps. Actions repeat after 11, so
        // rule 11 is leftHalf again. The rising updatedAt gives each rule a different time.
        rules.append(QJsonObject{
            {QStringLiteral("bundleID"), QStringLiteral("bench.app-%1").arg(i / 2)},
            {QStringLiteral("appName"), QStringLiteral("App %1").arg(i / 2)},
            {QStringLiteral("action"), QString::fromLatin1(actions[i % 11])},
            {QStringLiteral("displayContext"), i % 2 ? QStringLiteral("multiDisplay") : QStringLiteral("singleDisplay")},
            {QStringLiteral("updatedAt"), 800000000.0 + i},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("rules"), rules}, {QStringLiteral("mutedApps"), QJsonArray{}}})
        .toJson(QJsonDocument::Compact);
}

// Starts Brimora in a fresh home holding only the written rules and returns its resident memory in
// KiB. Returns nothing when the home, the start or the page fails.
std::optional<qint64> measureBrimora(const QString& binary, int rules, QTextStream& err)
{
    QTemporaryDir home;
    if (!prepareHome(home))
        return std::nullopt;
    {
        // The block around this object matters: QSettings writes its file at the latest when
        // destroyed, which has to happen before Brimora starts and reads it.
        QSettings settings(home.path() + QStringLiteral("/config/Brimora/Brimora.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("windows.appMemory.v1"), rememberedRules(rules));
    }
    QProcess brimora;
    brimora.setProcessEnvironment(environmentIn(home));
    // Output is thrown away, so the child's messages neither mix with the results nor pile up in
    // this process.
    brimora.setStandardOutputFile(QProcess::nullDevice());
    brimora.setStandardErrorFile(QProcess::nullDevice());
    brimora.start(binary, {QStringLiteral("--tool"), ToolID::windowManager});
    if (!brimora.waitForStarted(5000)) {
        err << "windowPageMemory: cannot start " << binary << "\n";
        return std::nullopt;
    }
    if (!waitFor([&] {
            // The census is read anew on each poll. A visible window alone is not enough: one tool
            // page must exist as well, or the figure would leave out the page being measured.
            const QJsonObject c = census(home);
            return c[QStringLiteral("shown")].toBool() && c[QStringLiteral("toolPages")].toInt() == 1;
        }, kStartTimeoutMs)) {
        err << "windowPageMemory: the Studio did not show the page\n";
        stop(brimora);
        return std::nullopt;
    }
    pause(kSettleMs);
    // Memory has to be read while the process still runs, so the value is kept and returned after
    // the stop.
    const auto kib = residentKiB(brimora.processId());
    stop(brimora);
    return kib;
}

// Follows the same steps as measureBrimora: own home, wait until shown, settle, read, stop. Keep
// the two alike, since the ratio compares their results directly.
std::optional<qint64> measureObconf(QTextStream& err)
{
    QTemporaryDir home;
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QProcess obconf;
    obconf.setProcessEnvironment(environmentIn(home));
    obconf.start(QStringLiteral("obconf"), {});
    if (!obconf.waitForStarted(5000)) {
        err << "windowPageMemory: cannot start obconf\n";
        return std::nullopt;
    }
    // Shown: xdotool finds a visible window of its process.
    const bool shown = waitFor([&] {
        // xdotool looks once and exits, so each poll starts a new one. It prints the IDs it finds,
        // and empty output means no visible window yet.
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(obconf.processId())});
        search.waitForFinished(5000);
        return !search.readAllStandardOutput().trimmed().isEmpty();
    }, kStartTimeoutMs);
    if (!shown) {
        err << "windowPageMemory: obconf showed no window\n";
        stop(obconf);
        return std::nullopt;
    }
    pause(kSettleMs);
    const auto kib = residentKiB(obconf.processId());
    stop(obconf);
    return kib;
}

int windowPageMemory(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString brimora = QCoreApplication::applicationDirPath() + QStringLiteral("/brimora");
    int rules = 100;
    // Arguments are read as name and value pairs. A last name without a value is ignored, and so
    // is an unknown pair.
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QStringLiteral("--brimora"))
            brimora = arguments[i + 1];
        else if (arguments[i] == QStringLiteral("--rules"))
            rules = std::max(0, arguments[i + 1].toInt());
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        err << "windowPageMemory: needs a display; run it under scripts/with-display\n";
        return 2;
    }
    for (const QString& tool : {QStringLiteral("xdotool"), QStringLiteral("obconf")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            err << "windowPageMemory: " << tool << " is missing (bench/install-peers)\n";
            return 2;
        }
    }
    // Both are measured before either result is checked, so one run reports the errors of both
    // programs.
    const auto ours = measureBrimora(brimora, rules, err);
    const auto peer = measureObconf(err);
    // The zero check guards the division in the ratio below.
    if (!ours || !peer || *peer == 0)
        return 1;
    out << "VmRSS, MiB\n";
    out << QStringLiteral("  brimora, Window Manager page, %1 rules  %2\n").arg(rules).arg(mib(*ours), 0, 'f', 1);
    out << QStringLiteral("  obconf                                  %1\n").arg(mib(*peer), 0, 'f', 1);
    out << QStringLiteral("ratio ours / peer  %1\n").arg(double(*ours) / double(*peer), 0, 'f', 2);
    return 0;
}

} // namespace

BRIMORA_BENCH(windowPageMemory, "resident memory of the Window Manager page with 100 remembered rules, beside obconf",
              windowPageMemory);
