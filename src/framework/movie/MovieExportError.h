#pragma once

#include "framework/StudioLocalizableError.h"

#include <QString>

// A failed or cancelled movie export, as a value. The domain and code say
// where it came from: "AVAssetExportSession" for the export's own outcomes,
// "FFmpeg" with an AVERROR code for failures of the libraries or the files.
class MovieExportError : public StudioLocalizableError {
public:
    static QString sessionDomain();
    static QString ffmpegDomain();

    // The caller cancelled; never shown as a failure.
    static MovieExportError cancelled();
    // The container cannot hold what the preset writes; code -1.
    static MovieExportError unsupportedOutputFormat();
    // The export ended without a cause of its own; code = the status it ended in.
    static MovieExportError exportFailed(qint64 statusCode);
    // A library or file failure with its AVERROR code and FFmpeg's description.
    static MovieExportError ffmpeg(int averror);
    // Something is already at the destination; it is left alone.
    static MovieExportError fileExists(const QString& path);
    // The source is not a movie in a format we read (or holds no picture or sound).
    static MovieExportError notAMovie();

    const QString& domain() const { return domain_; }
    qint64 code() const { return code_; }
    bool isCancellation() const { return cancellation_; }
    QString localizedMessage() const override;

private:
    MovieExportError(QString domain, qint64 code, QString text, QString argument = {}, bool cancellation = false);

    QString domain_;
    qint64 code_ = 0;
    QString text_;     // English key, looked up when shown
    QString argument_; // fills the key's %@
    bool cancellation_ = false;
};
