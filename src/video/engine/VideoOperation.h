#pragma once

#include "framework/StudioLocalizableError.h"

#include <QString>

// The video operations (conversion, the lossless remux) and their failures. The
// description of a failure is what the user is shown.
struct VideoOperation {
    class Failure;
};

class VideoOperation::Failure final : public StudioLocalizableError {
public:
    enum class Case { exportFailed, noVideoTrack, unsupportedPreset };

    // The message is an English text; it is the description, looked up when shown.
    static Failure exportFailed(QString message) { return Failure(Case::exportFailed, std::move(message)); }
    static Failure noVideoTrack() { return Failure(Case::noVideoTrack); }
    static Failure unsupportedPreset() { return Failure(Case::unsupportedPreset); }

    Case errorCase() const { return case_; }
    // The English text; for exportFailed the carried message.
    QString errorDescription() const;
    QString localizedMessage() const override;

    friend bool operator==(const Failure& a, const Failure& b)
    {
        return a.case_ == b.case_ && a.message_ == b.message_;
    }

private:
    explicit Failure(Case c, QString message = {}) : case_(c), message_(std::move(message)) {}

    Case case_;
    QString message_;
};
