/*
 * Runs programs inside a TempHome's environment, in two ways. An object keeps one long-lived
 * brimora process that start() launches and the destructor ends, while the static functions run a
 * program to its end and return its exit code and error output.
 */
#include "support/BrimoraProcess.h"

// Only a reference is kept, so the home must outlive this object.
BrimoraProcess::BrimoraProcess(const TempHome& home) : home_(home) {}

BrimoraProcess::~BrimoraProcess()
{
    // Asks politely first and kills after five seconds, so a hung program delays a test by about
    // seven seconds at most.
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
}

// Read anew on each call, so a test can switch programs by setting the variable before it launches
// one.
QString BrimoraProcess::binary() { return qEnvironmentVariable("BRIMORA_BINARY"); }

void BrimoraProcess::start(const QStringList& arguments, const QString& workingDirectory)
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(home_.environment());
    process_->setWorkingDirectory(workingDirectory.isEmpty() ? home_.path() : workingDirectory);
    // Error output goes to the test's own stderr, where it helps explain a failure; standard
    // output is discarded.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->start(binary(), arguments);
    process_->waitForStarted(5000);
}

qint64 BrimoraProcess::pid() const { return process_ ? process_->processId() : 0; }

bool BrimoraProcess::isRunning() const { return process_ && process_->state() == QProcess::Running; }

std::optional<int> BrimoraProcess::waitForExit(int timeoutMs)
{
    // A crash leaves no meaningful exit code, so it gives no value, just like a timeout.
    if (!process_ || !process_->waitForFinished(timeoutMs) || process_->exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process_->exitCode();
}

BrimoraProcess::Result BrimoraProcess::runProgram(const TempHome& home, const QString& program,
                                                  const QStringList& arguments,
                                                  const QProcessEnvironment& environment, int timeoutMs,
                                                  const QString& workingDirectory)
{
    QProcess process;
    // The home's variables are the base and the caller's are laid over them, so on a shared key
    // the caller wins.
    QProcessEnvironment env = home.environment();
    for (const QString& key : environment.keys())
        env.insert(key, environment.value(key));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDirectory.isEmpty() ? home.path() : workingDirectory);
    process.start(program, arguments);
    Result result;
    result.finished = process.waitForFinished(timeoutMs);
    result.exitCode = process.exitCode();
    result.stderrText = process.readAllStandardError();
    if (!result.finished)
        process.kill();
    return result;
}

BrimoraProcess::Result BrimoraProcess::runToEnd(const TempHome& home, const QStringList& arguments,
                                                const QString& workingDirectory,
                                                const QProcessEnvironment& environment, int timeoutMs)
{
    // The working directory comes last in runProgram but third here, so the arguments change
    // places.
    return runProgram(home, binary(), arguments, environment, timeoutMs, workingDirectory);
}
