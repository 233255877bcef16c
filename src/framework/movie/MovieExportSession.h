#pragma once

#include "framework/movie/MovieExportRequest.h"
#include "framework/movie/MovieExportStatus.h"

#include <QFuture>
#include <QList>
#include <QUrl>

#include <expected>
#include <memory>
#include <optional>
#include <stop_token>

class MovieComposition;

using MovieExportResult = std::expected<void, MovieExportError>;

// One export of a movie file with a preset. The caller sets it up (time range,
// metadata, network layout) and then calls exportCompat() once.
//
// Awaiting: exportCompat() returns at once with a future that finishes when the
// movie is written or the export has stopped. Wait on it from a job's thread
// (result()), or attach a continuation with a context object on the GUI thread.
// The export runs on a thread pool of its own, so a job that waits never holds
// up the thread the export needs.
//
// Cancelling: request a stop on the token handed to exportCompat() (the calling
// job's), or call cancelExport(). Either ends the export with a cancellation
// error, and nothing is left at the destination.
//
// Writing: into a hidden temporary file in the destination's folder, given the
// destination's name at the end. An existing file at the destination is never
// replaced: the export fails instead.
class MovieExportSession {
public:
    // Reads the source's streams. Fails when the source is not a movie we read,
    // or the preset's encoders, or the decoders of the streams it encodes, are
    // missing from this FFmpeg.
    static std::expected<std::unique_ptr<MovieExportSession>, MovieExportError> make(const QString& sourcePath,
                                                                                      MovieExportPreset preset);
    // An export of a composition's pictures and sound, H.264 or HEVC with AAC; fails
    // for passthrough or when the preset's encoder is missing from this FFmpeg. A time
    // range is not applied to it.
    static std::expected<std::unique_ptr<MovieExportSession>, MovieExportError>
    make(std::shared_ptr<MovieComposition> composition, MovieExportPreset preset);
    ~MovieExportSession();
    MovieExportSession(const MovieExportSession&) = delete;
    MovieExportSession& operator=(const MovieExportSession&) = delete;

    const QString& sourcePath() const;
    MovieExportPreset preset() const;

    void setTimeRange(std::optional<MovieTimeRange> range);
    void setMetadata(std::optional<QList<MovieMetadataItem>> metadata);
    void setShouldOptimizeForNetworkUse(bool optimize);

    // The containers that can hold what this preset makes of this source:
    // the source's own codecs for passthrough, H.264 or HEVC with AAC otherwise.
    const QList<MovieFileType>& supportedFileTypes() const;

    QUrl outputURL() const;
    std::optional<MovieFileType> outputFileType() const;

    // Safe to read from any thread while the export runs.
    MovieExportStatus status() const;
    double progress() const;
    std::optional<MovieExportError> error() const;
    void cancelExport();

    // Writes the movie to `to` as `as`. A type missing from supportedFileTypes()
    // fails at once with code -1 and starts nothing. The future's value is the
    // outcome: nothing on success, else a cancellation, the FFmpeg or file
    // error that stopped it, or "Video export failed." with the status's code.
    QFuture<MovieExportResult> exportCompat(const QUrl& to, MovieFileType as, std::stop_token stop = {});
    // The same, written straight into emptyFile, a file the caller made and
    // places itself (a job's pending output). A failed or cancelled export
    // leaves what it wrote there; the caller removes it.
    QFuture<MovieExportResult> exportInto(const QString& emptyFile, MovieFileType as, std::stop_token stop = {});

private:
    QFuture<MovieExportResult> start(const QUrl& to, MovieFileType as, std::stop_token stop, bool intoEmptyFile);

    struct State;
    explicit MovieExportSession(std::shared_ptr<State> state);
    static std::unique_ptr<MovieExportSession> madeFor(MovieExportRequest request, QList<MovieFileType> supported);

    std::shared_ptr<State> state_;
};
