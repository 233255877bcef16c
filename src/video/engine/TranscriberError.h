#pragma once

#include "framework/StudioLocalizableError.h"

#include <QString>

#include <functional>
#include <optional>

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

    // language: the English name of the language asked for ("Vietnamese"), which
    // the texts of a missing recogniser or model then name.
    explicit TranscriberError(Code code, std::optional<QString> language = std::nullopt)
        : code_(code), language_(std::move(language))
    {
    }

    static QString domain() { return QStringLiteral("Transcriber"); }
    Code errorCode() const { return code_; }
    int code() const { return int(code_); }
    const std::optional<QString>& language() const { return language_; }
    // The English text.
    QString errorDescription() const;
    QString localizedMessage() const override;

    friend bool operator==(const TranscriberError&, const TranscriberError&) = default;

private:
    QString describe(const std::function<QString(const QString&)>& lookUp) const;

    Code code_;
    std::optional<QString> language_;
};
