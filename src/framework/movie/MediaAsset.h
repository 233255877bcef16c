#pragma once

#include "framework/movie/MovieExportError.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QTransform>

extern "C" {
#include <libavutil/rational.h>
}

#include <expected>
#include <optional>

// What a movie or sound file holds, read once when it is loaded: its tracks and
// its length. Opened through openMovieSource, so only plain files of the movie
// and sound formats we read are looked at.
struct MediaAsset {
    struct Track {
        int streamIndex = -1;
        // Video: the coded size, its width scaled by the sample aspect ratio.
        QSize naturalSize;
        // Video: the display matrix (rotation, flips); identity when there is none.
        QTransform preferredTransform;
        // Video: the average frame rate; 0 when unknown.
        double nominalFrameRate = 0.0;
        // Video: the same rate as the stream gives it (30000/1001 for 29.97); 0/1 when unknown.
        AVRational frameRate{0, 1};
        // The stream is marked default (or is the only one of its kind).
        bool isEnabled = true;
        // A codec is named, so the samples can be described at all.
        bool hasFormatDescription = true;
        // Seconds from the container's start where the stream begins and how long
        // it lasts; nothing when its length cannot be read.
        struct TimeRange {
            double start = 0;
            double duration = 0;
            double end() const { return start + duration; }
        };
        std::optional<TimeRange> timeRange;
    };

    QString path;
    // Pictures only: cover art and other attached pictures are no video track.
    QList<Track> videoTracks;
    QList<Track> audioTracks;
    // Seconds: the container's, else the longest stream's, else where the last
    // packet ends; nothing when none of these can be read.
    std::optional<double> duration;

    static std::expected<MediaAsset, MovieExportError> load(const QString& path);
    // The same from the headers alone (MovieSourceOptions::headersOnly): no
    // frame is decoded and the file is never read to its end, so a length the
    // headers leave out stays unknown.
    static std::expected<MediaAsset, MovieExportError> loadHeaders(const QString& path);
};
