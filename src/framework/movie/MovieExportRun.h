#pragma once

#include "framework/movie/MovieExportRequest.h"
#include "framework/movie/MovieExportStatus.h"

#include <functional>
#include <optional>

struct MovieExportRunEnd {
    MovieExportStatus status = MovieExportStatus::failed;
    std::optional<MovieExportError> error;
};

// Writes the export into outputPath (an empty file of ours), on the calling
// thread. isCancelled is asked between packets; progress gets 0…1 as the
// input is read. Ends failed without an error when the range holds nothing.
MovieExportRunEnd runMovieExport(const MovieExportRequest& request, const QString& outputPath,
                                 const std::function<bool()>& isCancelled,
                                 const std::function<void(double)>& progress);
