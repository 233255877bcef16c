#pragma once

#include "framework/jobs/JobError.h"
#include "recording/engine/RecordingMetadata.h"
#include "video/engine/EditProject.h"

#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>

// Takes a fraction from 0 to 1; called from any thread.
using EditExportProgress = std::function<void(double)>;

// Writes the edited recording to outputPath as the project's export format says:
// an MP4 or QuickTime movie (H.264 and AAC, index at the front) or a looping
// animated GIF. The file is written beside the destination under a hidden name
// and renamed over it at the end, so a failed or cancelled export leaves an
// existing destination as it was. A destination that is one of the edit's own
// source files is refused before anything is written. Progress ends with 1.0
// once the file is in place, and only then. Blocking: run it off the GUI thread.
std::expected<void, JobError> exportEditedVideo(const QString& videoPath, const std::optional<QString>& cameraPath,
                                                const std::optional<RecordingMetadata>& metadata,
                                                const VideoEditProject& project, const QString& outputPath,
                                                const EditExportProgress& progress, std::stop_token stop = {});

// The GIF path of exportEditedVideo: a canvas of at most 720 × 480 and at most
// 240 frames at a rate between one every 2 s and 15 per second. The caller's
// project is not changed.
std::expected<void, JobError> exportAnimatedGIF(const QString& videoPath, const std::optional<QString>& cameraPath,
                                                const std::optional<RecordingMetadata>& metadata,
                                                const VideoEditProject& project, const QString& outputPath,
                                                const EditExportProgress& progress, std::stop_token stop = {});

// The failure of a write aimed at the recording, its camera file or the extra
// audio (through a link or another name of the same file too), which a rename
// over it would replace; none for any other destination.
std::optional<JobError> refuseEditSourceDestination(const QString& outputPath, const QString& videoPath,
                                                    const std::optional<QString>& cameraPath,
                                                    const VideoEditProject& project);

// ".brimora-export-<UUID>.<extension>" in the destination's folder, so the last
// step is a rename on the same file system.
QUrl makeExportTempURL(const QString& outputPath, const QString& fileExtension);

// The frame timing of a GIF of a video of that many seconds.
struct GifTiming {
    static constexpr int frameCap = 240;
    // The length used: at least 0.2 s, and 0.2 s when not a number.
    double duration = 0.2;
    double frameRate = 15;
    // Seconds each frame is shown.
    double frameDelay = 1.0 / 15;

    static GifTiming of(double duration);
    // Where frame i starts in whole centiseconds, rounded without drift so the
    // delays add up to the length.
    qint64 startCentiseconds(qint64 frame) const;
};
