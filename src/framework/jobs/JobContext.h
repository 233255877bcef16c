#pragma once

#include "framework/jobs/JobNoteTemplates.h"
#include "framework/jobs/OutputPolicy.h"
#include "framework/jobs/PendingOutput.h"

#include <QUrl>

#include <expected>
#include <functional>
#include <memory>
#include <stop_token>

class PlacedOutputs;

// What the engine hands to a job's work (or to one batch item). Work runs on a
// worker thread; it polls isCancelled() and returns JobError::cancelled() once
// it has stopped.
struct JobContext {
    OutputPolicy outputPolicy;
    JobNoteTemplates noteTemplates;
    // The fraction done in 0...1; any thread, as often as the work likes.
    std::function<void(double)> onProgress;

    OutputLocations outputLocations;
    std::stop_token stopToken;
    // Files placed through makeOutput(); taken back when the result is not accepted.
    std::shared_ptr<PlacedOutputs> placedOutputs;

    bool isCancelled() const { return stopToken.stop_requested(); }
    void reportProgress(double fraction) const
    {
        if (onProgress)
            onProgress(fraction);
    }

    QString outputDirectory(const QUrl& input) const;
    QUrl outputURL(const QUrl& input, const QString& suffix, const QString& pathExtension) const;

    // The way to write an output for input: write to the returned file's path(),
    // then place() it, which gives the final "<base><suffix>[-N].<ext>" URL.
    std::expected<PendingOutput, JobError> makeOutput(const QUrl& input, const QString& suffix,
                                                      const QString& pathExtension) const;
};
