#pragma once

#include "framework/jobs/JobError.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <expected>
#include <stop_token>

// Writes decoded images as WebP files: libwebp in this process, or, where that
// writer is switched off, an external encoder run on an intermediate PNG
// (`cwebp` from the program's resources or the system, else `ffmpeg`).
class WebPEncoderSupport {
public:
    // Where the external encoders are looked for, in order.
    struct EncoderLocations {
        // "bin/cwebp" of the program's resource folder, when there is one.
        QString resourceCWebP;
        QStringList packageCWebP;
        QStringList ffmpeg;

        // ../share/brimora/bin/cwebp beside the executable, then /usr/bin and
        // /usr/local/bin.
        static EncoderLocations system();
    };

    // inProcessWriter false stands for a system without a WebP writer of its
    // own; the shipped program always has one.
    WebPEncoderSupport(bool inProcessWriter, EncoderLocations locations, QString temporaryFolder);
    // libwebp in process, the system's locations, the private temporary folder.
    static const WebPEncoderSupport& shared();

    // Whether a WebP file can be written without the bundled encoder: the
    // in-process writer, else an executable ffmpeg. Only the page's warning reads it.
    bool isWebPEncodingAvailable() const;

    // Writes image to output (an existing, empty file of the caller's); quality
    // is 0 to 1. No property of the source reaches the file.
    std::expected<void, JobError> writeWebP(const QImage& image, bool keepMetadata, const QString& output,
                                            double quality, std::stop_token stopToken = {}) const;

    // Runs the executable with the arguments (no shell; output and errors to
    // /dev/null; an empty environment when asked) until it ends or stop is
    // requested, which sends it SIGTERM at once. The exit status, 128 + the
    // signal's number for a child ended by a signal; a cancellation when stop
    // was requested, whatever the child did.
    static std::expected<int, JobError> runProcessCancellable(const QString& executable, const QStringList& arguments,
                                                              bool clearEnvironment, std::stop_token stopToken = {});

    // The first location whose file is executable; empty when none is.
    static QString firstExecutable(const QStringList& candidates);
    // quality × 100 rounded half away from zero; cwebp's is clamped to 1...100.
    static int cwebpQuality(double quality);
    static int ffmpegQuality(double quality);

private:
    std::expected<void, JobError> writeWithExternalEncoder(const QImage& prepared, bool keepMetadata,
                                                           const QString& output, double quality,
                                                           const std::stop_token& stopToken) const;

    bool inProcessWriter_;
    EncoderLocations locations_;
    QString temporaryFolder_;
};
