#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTextStream>

#include <optional>
#include <utility>

// Runs this benchmark again in a child with the given environment added; gives
// its exit code.
inline int rerunWith(const QString& name, const QStringList& arguments,
                     const QList<std::pair<QString, QString>>& additions)
{
    QProcess self;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [key, value] : additions)
        environment.insert(key, value);
    self.setProcessEnvironment(environment);
    self.setProcessChannelMode(QProcess::ForwardedChannels);
    self.start(QCoreApplication::applicationFilePath(), QStringList{name} + arguments);
    self.waitForFinished(-1);
    return self.exitStatus() == QProcess::NormalExit ? self.exitCode() : 1;
}

// What tells brimora-bench to start with a widget application.
inline std::pair<QString, QString> widgetsVariable() { return {QStringLiteral("BRIMORA_BENCH_WIDGETS"), QStringLiteral("1")}; }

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
    QList<std::pair<QString, QString>> additions{{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}};
    if (widgets)
        additions << widgetsVariable();
    return rerunWith(name, arguments, additions);
}

// A benchmark of widgets runs itself again with a widget application (still
// offscreen). Gives that run's exit code, or nothing when this process has widgets.
inline std::optional<int> rerunWithWidgets(const QString& name, const QStringList& arguments)
{
    if (QCoreApplication::instance()->inherits("QApplication"))
        return std::nullopt;
    return rerunWith(name, arguments, {widgetsVariable()});
}
