#pragma once

#include "framework/StudioLocalizableError.h"

#include <QString>

#include <concepts>
#include <memory>

// Why a job's work (or one batch item) gave no result: the job was cancelled,
// or a failure whose message the engine shows. Made anywhere; its message is
// read on the GUI thread, where texts are looked up.
class JobError {
public:
    static JobError cancelled();
    static JobError failure(std::shared_ptr<const StudioLocalizableError> error);
    template <std::derived_from<StudioLocalizableError> Error>
    static JobError failure(Error error)
    {
        return failure(std::shared_ptr<const StudioLocalizableError>(std::make_shared<const Error>(std::move(error))));
    }
    // A description from a library or the system, looked up in the text table
    // when shown and shown as given when the table has no row for it.
    static JobError systemFailure(QString description);

    bool isCancellation() const { return cancelled_; }
    // The failure as the error type it was made from, or null, for callers that
    // act on one particular case.
    template <std::derived_from<StudioLocalizableError> Error>
    const Error* failureAs() const
    {
        return dynamic_cast<const Error*>(error_.get());
    }
    QString userFacingMessage() const;

private:
    JobError() = default;
    bool cancelled_ = false;
    std::shared_ptr<const StudioLocalizableError> error_;
    QString description_;
};
