#pragma once

// Benchmarks of widgets run in a widget application: the program runs itself
// again with one (offscreen unless a display is set) and passes its exit code on.

#include <QApplication>
#include <QProcess>
#include <QStringList>

inline bool runsWithWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

inline int rerunWithWidgets(const QString& bench, const QStringList& arguments)
{
    QProcess self;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRIMORA_BENCH_WIDGETS"), QStringLiteral("1"));
    self.setProcessEnvironment(environment);
    self.setProcessChannelMode(QProcess::ForwardedChannels);
    self.start(QCoreApplication::applicationFilePath(), QStringList{bench} + arguments);
    self.waitForFinished(-1);
    return self.exitStatus() == QProcess::NormalExit ? self.exitCode() : 1;
}
