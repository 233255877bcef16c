#pragma once

#include "framework/movie/MovieExportPreset.h"
#include "framework/movie/MovieFileType.h"

#include <QList>
#include <QString>

class MovieComposition;

#include <memory>
#include <optional>

// A stretch of the source in seconds, counted from the movie's start.
struct MovieTimeRange {
    double start = 0.0;
    double duration = 0.0;
};

// One entry of the movie's own metadata, by FFmpeg's common key ("title", "comment", …).
struct MovieMetadataItem {
    QString key;
    QString value;
};

// Everything one export needs, taken from its session when it starts.
struct MovieExportRequest {
    QString sourcePath;
    // Set in place of sourcePath: the pictures and sound are made by the composition.
    std::shared_ptr<MovieComposition> composition;
    MovieExportPreset preset = MovieExportPreset::passthrough;
    std::optional<MovieTimeRange> timeRange;
    // Nothing: the source's metadata is carried over; a list: exactly these
    // entries are written (an empty list writes none).
    std::optional<QList<MovieMetadataItem>> metadata;
    // The movie's index goes at the front of the file, so playback can start while it downloads.
    bool optimizeForNetworkUse = false;
    MovieFileType fileType = MovieFileType::mov;
};
