#pragma once

#include "tools/dropshelf/QuickJobRunner.h"
#include "tools/metadata/MetadataCleanBatchTracker.h"

#include <optional>

// The fields every quick action's card shares: the theme, the files, the
// first input for "Save .TXT" and the Studio opener.
QuickDropResult quickActionResultBase(const QuickActionContext& context,
                                      const QList<Artifact>& files);

// The completed cards of the image quick actions, from a finished job's
// outputs and its batch totals; nothing when no output names a file, or when
// nothing was done and nothing was already done. Texts in the language in force.
std::optional<QuickDropResult> makeImageConvertResult(const QList<Artifact>& outputs,
                                                      const MetadataCleanBatchTracker::Totals& totals,
                                                      const QuickActionContext& context);
// Already optimal files only: a neutral notice.
std::optional<QuickDropResult> makeImageOptimizeResult(const QList<Artifact>& outputs,
                                                       const MetadataCleanBatchTracker::Totals& totals,
                                                       const QuickActionContext& context);
// Already clean files only: a neutral notice.
std::optional<QuickDropResult> makeMetadataStripResult(const QList<Artifact>& outputs,
                                                       const MetadataCleanBatchTracker::Totals& totals, bool videos,
                                                       const QuickActionContext& context);
