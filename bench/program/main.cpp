// brimora-bench: times Brimora's engines side by side with peer tools.
// Never shipped and never part of the test run.

#include "BenchRegistry.h"

#include <QApplication>
#include <QTextStream>

#include <map>
#include <memory>
#include <string>

namespace {

std::map<std::string, BenchCase>& benches()
{
    static std::map<std::string, BenchCase> table;
    return table;
}

int usage(QTextStream& out)
{
    out << "usage: brimora-bench <benchmark> [arguments]\n\nbenchmarks:\n";
    for (const auto& [name, benchCase] : benches())
        out << "  " << QString::fromStdString(name) << "  " << QString::fromUtf8(benchCase.summary) << "\n";
    return 2;
}

} // namespace

bool registerBench(const BenchCase& benchCase)
{
    benches().emplace(benchCase.name, benchCase);
    return true;
}

int main(int argc, char** argv)
{
    // Engines that paint need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A benchmark of an on-screen view runs itself again with widgets.
    std::unique_ptr<QGuiApplication> app;
    if (qEnvironmentVariableIsSet("BRIMORA_BENCH_WIDGETS"))
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
    QStringList arguments = app->arguments().mid(1);
    QTextStream err(stderr);
    if (arguments.isEmpty())
        return usage(err);
    // The names alone, for bench/smoke.
    if (arguments.first() == QLatin1String("--list")) {
        QTextStream out(stdout);
        for (const auto& [name, benchCase] : benches())
            out << QString::fromStdString(name) << "\n";
        return 0;
    }
    const auto found = benches().find(arguments.takeFirst().toStdString());
    if (found == benches().end())
        return usage(err);
    return found->second.run(arguments);
}
