#include "recording/engine/FfmpegRecorderProcess.h"

#include "platform/Logging.h"
#include "recording/engine/MovieCheck.h"

namespace {

// What ffmpeg exits with after a SIGTERM, once it has finished the file anyway.
constexpr int kExitAfterSignal = 255;

} // namespace

QStringList FfmpegRecorderProcess::arguments(const QString& display, const QString& outputPath)
{
    return {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-n"),
            QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-framerate"), QStringLiteral("30"),
            QStringLiteral("-draw_mouse"), QStringLiteral("1"), QStringLiteral("-i"), display,
            QStringLiteral("-an"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
            QStringLiteral("yuv420p"),
            // The file protocol named, so no part of the path is read as another one.
            QStringLiteral("file:") + outputPath};
}

FfmpegRecorderProcess::FfmpegRecorderProcess(QString program, QString display, QString outputPath, QObject* parent)
    : QObject(parent), outputPath_(std::move(outputPath))
{
    process_.setProgram(program);
    process_.setArguments(arguments(display, outputPath_));
    // Its console is of no use to anyone; "q" is all it is told.
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    terminateTimer_.setSingleShot(true);
    terminateTimer_.setInterval(stopGraceMs);
    connect(&terminateTimer_, &QTimer::timeout, this, [this] {
        if (isRunning()) {
            terminated_ = true;
            process_.terminate();
        }
    });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qCWarning(lcRecording, "Compatibility recorder %s did not start: %s", qPrintable(process_.program()),
                      qPrintable(process_.errorString()));
            Q_EMIT failedToStart(process_.errorString());
        }
    });
    connect(&process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        terminateTimer_.stop();
        // On a busy machine the encoder may still be finishing when the grace
        // runs out; ffmpeg completes the file on SIGTERM too, and one that
        // plays is the recording the user stopped, not a cancelled one.
        if (terminated_ && status == QProcess::NormalExit && exitCode == kExitAfterSignal
            && checkMovie(outputPath_).isPlayable)
            exitCode = 0;
        if (exitCode != 0 || status != QProcess::NormalExit)
            qCWarning(lcRecording, "Compatibility recorder %s ended with %s %d; the recording is cancelled",
                      qPrintable(process_.program()), status == QProcess::NormalExit ? "exit code" : "signal",
                      exitCode);
        else
            qCDebug(lcRecording, "Compatibility recorder finished %s", qPrintable(outputPath_));
        Q_EMIT finished(exitCode, status == QProcess::NormalExit);
    });
}

FfmpegRecorderProcess::~FfmpegRecorderProcess()
{
    if (!isRunning())
        return;
    // Leaving with the program: the file is finished as far as it can be.
    process_.disconnect(this);
    process_.write("q");
    if (!process_.waitForFinished(stopGraceMs)) {
        process_.terminate();
        process_.waitForFinished(stopGraceMs);
    }
}

void FfmpegRecorderProcess::start()
{
    qCDebug(lcRecording, "Compatibility recorder: %s %s", qPrintable(process_.program()),
            qPrintable(process_.arguments().join(QLatin1Char(' '))));
    process_.start(QIODevice::ReadWrite);
}

void FfmpegRecorderProcess::stop()
{
    if (!isRunning() || terminateTimer_.isActive())
        return;
    process_.write("q");
    terminateTimer_.start();
}
