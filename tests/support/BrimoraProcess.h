#pragma once

#include "support/TempHome.h"

#include <QProcess>
#include <QStringList>
#include <memory>
#include <optional>

// The real brimora program ($BRIMORA_BINARY), run in a throw-away home.
class BrimoraProcess {
public:
    explicit BrimoraProcess(const TempHome& home);
    ~BrimoraProcess();

    void start(const QStringList& arguments = {}, const QString& workingDirectory = {});
    qint64 pid() const;
    bool isRunning() const;
    // Waits for the program to end by itself; its exit status, none when it is
    // still running or crashed.
    std::optional<int> waitForExit(int timeoutMs = 20000);

    struct Result {
        int exitCode = -1;
        bool finished = false;
        QByteArray stderrText;
    };
    // Runs another brimora in the same home to its end (a second launch).
    static Result runToEnd(const TempHome& home, const QStringList& arguments, const QString& workingDirectory = {},
                           const QProcessEnvironment& environment = {}, int timeoutMs = 20000);
    // Runs any program in the home's environment to its end.
    static Result runProgram(const TempHome& home, const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment = {}, int timeoutMs = 20000,
                             const QString& workingDirectory = {});

    static QString binary();

private:
    const TempHome& home_;
    std::unique_ptr<QProcess> process_;
};
