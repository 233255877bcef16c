#pragma once

#include "framework/movie/MovieExportError.h"

#include <expected>
#include <optional>

// Where an export session stands. The numbers are part of the failure codes.
enum class MovieExportStatus {
    unknown = 0,
    waiting = 1,
    exporting = 2,
    completed = 3,
    failed = 4,
    cancelled = 5,
};

// What the awaiting caller gets for a session that stopped with this status and error.
std::expected<void, MovieExportError> exportOutcome(MovieExportStatus status,
                                                    const std::optional<MovieExportError>& error);
