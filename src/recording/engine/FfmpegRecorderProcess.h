#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

// The fallback recorder: the `ffmpeg` command grabbing the whole X display at
// 30 frames a second, pointer included, into an H.264 movie without sound.
// It runs until stopped: "q" on its standard input lets it finish the file
// and exit 0; one that has not ended 5 s later gets SIGTERM, and a file that
// then plays counts as finished. GUI thread.
class FfmpegRecorderProcess : public QObject {
    Q_OBJECT
public:
    static inline const QString defaultProgram = QStringLiteral("/usr/bin/ffmpeg");
    static constexpr int stopGraceMs = 5000;

    // Never over an existing file ("-n").
    static QStringList arguments(const QString& display, const QString& outputPath);

    FfmpegRecorderProcess(QString program, QString display, QString outputPath, QObject* parent = nullptr);
    ~FfmpegRecorderProcess() override;

    void start();
    // Harmless when it is not running.
    void stop();
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    const QString& outputPath() const { return outputPath_; }

Q_SIGNALS:
    // With the system's description; nothing else follows.
    void failedToStart(const QString& description);
    // Exit code 0 of a normal exit is a finished file.
    void finished(int exitCode, bool exitedNormally);

private:
    QString outputPath_;
    QProcess process_;
    QTimer terminateTimer_;
    bool terminated_ = false;
};
