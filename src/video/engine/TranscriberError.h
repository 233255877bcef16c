#pragma once

#include "framework/StudioLocalizableError.h"

#include <QString>

// A failure of the transcriber's own checks: domain "Transcriber" with its code.
// Failures of the libraries underneath (reading, writing, decoding) pass through
// as their own errors instead.
class TranscriberError final : public StudioLocalizableError {
public:
    enum class Code {
        permissionDenied = 1,
        recognizerUnavailable = 2,
        noAudioTrack = 3,
        onDeviceAssetsMissing = 4,
        mixedAudioUnreadable = 5,
        writerInputRefused = 6,
        readerDidNotStart = 7,
        writerDidNotStart = 8,
        readerFailed = 9,
        writerFailed = 10,
        chunkNotFinalized = 11,
    };

    explicit TranscriberError(Code code) : code_(code) {}

    static QString domain() { return QStringLiteral("Transcriber"); }
    Code errorCode() const { return code_; }
    int code() const { return int(code_); }
    // The English text, looked up when shown.
    QString errorDescription() const;
    QString localizedMessage() const override;

    friend bool operator==(const TranscriberError&, const TranscriberError&) = default;

private:
    Code code_;
};
