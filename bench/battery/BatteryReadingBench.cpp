// One battery reading by the provider beside `acpi -b`, both over the same
// emulated power supplies. Run it under umockdev so neither sees the machine:
//   umockdev-run -d bench/battery/battery.umockdev -- brimora-bench batteryReading [--runs N]

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "services/system/BatteryDataProvider.h"

#include <QStandardPaths>
#include <QTextStream>

namespace {

using namespace peertiming;

QString row(const char* label, double ms) { return QStringLiteral("  %1 %2 ms\n").arg(QLatin1String(label), -44).arg(ms, 0, 'f', 3); }

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = runsFrom(arguments, 200);
    const QString acpi = QStandardPaths::findExecutable(QStringLiteral("acpi"));
    if (acpi.isEmpty()) {
        err << "batteryReading: needs acpi (bench/install-peers)\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("UMOCKDEV_DIR"))
        err << "batteryReading: not under umockdev-run; reading this machine's own supplies\n";

    std::optional<BatterySnapshot> last;
    // A fresh provider each time: the search and the slow figures are part of one reading.
    const auto coldMs = timed(runs, [&] {
        BatteryDataProvider provider;
        last = provider.readSnapshot();
        return last.has_value();
    });
    BatteryDataProvider warm;
    const auto warmMs = timed(runs, [&] { return warm.readSnapshot().has_value(); });
    std::optional<QByteArray> peerText;
    const auto peerMs = timed(runs, [&] {
        peerText = runPeer(acpi, {QStringLiteral("-b")});
        return peerText.has_value() && !peerText->isEmpty();
    });
    if (coldMs.empty() || warmMs.empty() || peerMs.empty()) {
        err << "batteryReading: a run failed (no battery seen)\n";
        return 1;
    }
    out << "batteryReading: " << last->currentPercent << "%, " << last->voltageVolts << " V, " << last->powerWatts
        << " W; acpi says " << peerText->trimmed() << "\n";
    out << "  " << runs << " runs, medians (acpi is a whole command, start-up included)\n";
    out << row("ours  reading, fresh provider", median(coldMs));
    out << row("ours  reading, figures cached", median(warmMs));
    out << row("peer  acpi -b", median(peerMs));
    out << QStringLiteral("  ratio ours/peer: fresh %1, cached %2\n")
               .arg(median(coldMs) / median(peerMs), 0, 'f', 3)
               .arg(median(warmMs) / median(peerMs), 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(batteryReading, "one battery reading vs acpi -b, both under umockdev", run);
