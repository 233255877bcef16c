#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTextStream>

#include <optional>

// brimora-bench starts offscreen; a benchmark that reads the X display runs
// itself again with Qt on xcb (and with widgets when asked). Gives that run's
// exit code (2 without a display), or nothing when this process already is so.
inline std::optional<int> rerunOnDisplay(const QString& name, const QStringList& arguments, bool widgets = false)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")
        && (!widgets || QCoreApplication::instance()->inherits("QApplication")))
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

// A benchmark of widgets runs itself again with a widget application (still
// offscreen). Gives that run's exit code, or nothing when this process has widgets.
inline std::optional<int> rerunWithWidgets(const QString& name, const QStringList& arguments)
{
    if (QCoreApplication::instance()->inherits("QApplication"))
        return std::nullopt;
    QProcess self;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRIMORA_BENCH_WIDGETS"), QStringLiteral("1"));
    self.setProcessEnvironment(environment);
    self.setProcessChannelMode(QProcess::ForwardedChannels);
    self.start(QCoreApplication::applicationFilePath(), QStringList{name} + arguments);
    self.waitForFinished(-1);
    return self.exitStatus() == QProcess::NormalExit ? self.exitCode() : 1;
}
