#pragma once

#include "framework/StudioLocalizableError.h"
#include "framework/jobs/JobError.h"
#include "imaging/ImageFailures.h"

#include <QString>

// The image failures as the user sees them. Made on any thread; the message is
// looked up when it is read, with the English text as the key (a carried
// message with no row, such as one holding an exit status, stays English).

class ImageConversionError final : public StudioLocalizableError {
public:
    explicit ImageConversionError(ImageConversion::Failure failure) : failure_(std::move(failure)) {}
    const ImageConversion::Failure& failure() const { return failure_; }
    QString errorDescription() const { return failure_.errorDescription(); }
    QString localizedMessage() const override;
    JobError jobError() const { return JobError::failure(*this); }

private:
    ImageConversion::Failure failure_;
};

class BackgroundRemovalError final : public StudioLocalizableError {
public:
    explicit BackgroundRemovalError(BackgroundRemoval::Failure failure) : failure_(failure) {}
    BackgroundRemoval::Failure failure() const { return failure_; }
    QString errorDescription() const { return BackgroundRemoval::errorDescription(failure_); }
    QString localizedMessage() const override;
    JobError jobError() const { return JobError::failure(*this); }

private:
    BackgroundRemoval::Failure failure_;
};

// The English texts the two enumerations carry, as the text table knows them.
QStringList imageFailureTexts();
