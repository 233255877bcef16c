#pragma once

#include "framework/jobs/JobError.h"
#include "recording/engine/RecordingMetadata.h"
#include "video/engine/EditProject.h"
#include "video/engine/RenderScene.h"

#include <QList>
#include <QSize>
#include <QString>

#include <expected>
#include <optional>
#include <stop_token>
#include <vector>

// The edited timeline of one recording: which stretch of which stream plays
// when. Times are ticks of 1/600 s.
struct EditComposition {
    static constexpr qint32 timescale = 600;
    enum class MediaType { video, audio };

    // One stream range placed on the output timeline. A range played at another
    // speed has output and source durations that differ.
    struct Track {
        qint32 trackID = 0;
        MediaType mediaType = MediaType::video;
        QString path;
        int streamIndex = -1;
        // On the source file's own timeline.
        qint64 sourceStart = 0;
        qint64 sourceDuration = 0;
        // On the output timeline.
        qint64 outputStart = 0;
        qint64 outputDuration = 0;

        qint64 outputEnd() const { return outputStart + outputDuration; }
        // Source seconds shown at output second x (inside the range).
        double sourceTime(double outputSeconds) const;
    };

    QList<Track> tracks;
    // The speed the recording's tracks were scaled by; 1 when left unscaled.
    double speed = 1;
    // The output end E: where the screen track ends.
    qint64 end = 0;

    const Track* track(qint32 trackID) const;
};

// The frames of the composition: the canvas size, the frame rate (a frame lasts
// 1/frameTimescale s) and the one instruction the compositor draws from.
struct EditVideoComposition {
    QSize renderSize;
    qint32 frameTimescale = 30;
    std::vector<RenderInstruction> instructions;

    double frameDuration() const { return 1.0 / frameTimescale; }
};

// The volume each audio track of the composition plays at from time zero;
// EditAudioRenderer turns the mix into PCM.
struct EditAudioMix {
    struct InputParameters {
        qint32 trackID = 0;
        float volume = 1;
    };
    QList<InputParameters> inputParameters;
};

struct EditCompositionResult {
    EditComposition composition;
    EditVideoComposition videoComposition;
    // Absent when no audio track was mixed in.
    std::optional<EditAudioMix> audioMix;
    QSize renderSize;
    // Seconds of output.
    double duration = 0;
};

// Caps of the three callers: the preview 720 high at 30 frames per second, the
// movie export none, the animated GIF 720 × 480.
struct EditCompositionCaps {
    std::optional<double> maxRenderHeight;
    std::optional<double> maxRenderWidth;
    std::optional<int> maxFrameRate;
};

// Every frame rate above this is taken as this; the project keeps what it holds.
inline constexpr int maxEditFrameRate = 120;

// A speed this close to 1 leaves the timeline unscaled.
inline constexpr double unscaledSpeedTolerance = 0.01;

// The trimmed, speed-changed composition of a recording with its camera movie,
// sound and extra audio, and the scene its frames are drawn from. Only the
// screen recording is essential: a camera or extra audio that cannot be used is
// left out. Fails with the reader's error, VideoOperation::Failure, or
// cancellation when stop is requested. Blocking: run it off the GUI thread.
std::expected<EditCompositionResult, JobError> buildEditComposition(const QString& videoPath,
                                                                    const std::optional<QString>& cameraPath,
                                                                    const std::optional<RecordingMetadata>& metadata,
                                                                    const VideoEditProject& project,
                                                                    const EditCompositionCaps& caps = {},
                                                                    std::stop_token stop = {});
