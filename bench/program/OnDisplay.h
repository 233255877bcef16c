#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTextStream>

#include <optional>

// brimora-bench starts offscreen; a benchmark that reads the X display runs
// itself again with Qt on xcb (and with widgets when it shows some). Gives
// that run's exit code (2 without a display), or nothing when this process
// already runs that way.
inline std::optional<int> rerunOnDisplay(const QString& name, const QStringList& arguments, bool widgets = false)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")
        && (!widgets || qEnvironmentVariableIsSet("BRIMORA_BENCH_WIDGETS")))
        return std::nullopt;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        QTextStream(stderr) << name << " needs an X display: scripts/with-display build/bin/brimora-bench " << name
                            << "\n";
        return 2;
    }
    QProcess self;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (widgets)
        environment.insert(QStringLiteral("BRIMORA_BENCH_WIDGETS"), QStringLiteral("1"));
    self.setProcessEnvironment(environment);
    self.setProcessChannelMode(QProcess::ForwardedChannels);
    self.start(QCoreApplication::applicationFilePath(), QStringList{name} + arguments);
    self.waitForFinished(-1);
    return self.exitStatus() == QProcess::NormalExit ? self.exitCode() : 1;
}
