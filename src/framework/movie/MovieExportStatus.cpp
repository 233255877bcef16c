/*
 * Turns the status and error an export ended with into the caller's result.
 */
#include "framework/movie/MovieExportStatus.h"

std::expected<void, MovieExportError> exportOutcome(MovieExportStatus status,
                                                    const std::optional<MovieExportError>& error)
{
    switch (status) {
    case MovieExportStatus::completed:
        return {};
    case MovieExportStatus::cancelled:
        return std::unexpected(MovieExportError::cancelled());
    default:
        // A stored error goes first; without one the status number is the code, so failed gives 4.
        if (error)
            return std::unexpected(*error);
        return std::unexpected(MovieExportError::exportFailed(static_cast<qint64>(status)));
    }
}
