#pragma once

#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"
#include "tools/metadata/MetadataCleanBatchTracker.h"

#include <QUrl>

#include <expected>

// Cleans the movie at input into a "-clean" copy without container metadata:
// the movie is audited, and one that carries something is remuxed without
// re-encoding (MOV stays MOV, anything else becomes MP4, and an MP4 whose
// streams MPEG-4 cannot hold becomes MOV) beside the other outputs of the job.
// A movie whose audit finds nothing is reported as already clean and nothing is
// written. The input is never changed. Runs on the calling (worker) thread.
std::expected<MetadataCleanResult, JobError> cleanVideoMetadata(const QUrl& input, const JobContext& context);
