/*
 * Builds the edited timeline of a recording and the scene its frames are drawn from. The screen
 * range is laid down first, then the camera and the recording's sound, placed in unscaled seconds
 * from the trim start. These are then divided by the speed, and the screen's scaled end becomes
 * the output end. The extra audio joins only after that and is fitted to what is left, before a
 * last clip. Track IDs link the audio mix and the scene to the timeline, so a track needs its ID
 * before either refers to it.
 */
#include "video/engine/EditComposition.h"

#include "framework/movie/MediaAsset.h"
#include "services/localization/LocalizationCenter.h"
#include "video/engine/CameraPersonSegmenter.h"
#include "video/engine/CanvasLayout.h"
#include "video/engine/SceneArtwork.h"
#include "video/engine/SelfieSegmentationModel.h"
#include "framework/movie/VideoOperation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// In seconds. The trim start is held this far before the recording's end, so the range cannot
// shrink to nothing.
constexpr double kMinimumTrim = 0.3;
constexpr double kMinimumDuration = 0.05;
constexpr double kMinimumAudioLength = 0.05;
// Shared by the camera and the extra audio: a stretch of this many seconds or less is left out.
constexpr double kMinimumOverlay = 0.1;
// Keeps the divisor in scaleTimeline above zero: a speed of 0 or below becomes 0.25, which
// stretches the timeline four times.
constexpr double kMinimumSpeed = 0.25;
constexpr int kMinimumFrameRate = 15;
constexpr qint32 kScreenTrackID = 1;
// An audio track can also get ID 3 when no camera joined, so the number alone does not mark a
// camera; the scene's cameraTrackID does.
constexpr qint32 kCameraTrackID = 3;

using Track = EditComposition::Track;
using MediaType = EditComposition::MediaType;

// Rounds to the nearest tick: 1.001 s is 600.6 ticks and becomes 601. The value must be finite,
// since llround has no defined result for NaN or infinity.
qint64 ticks(double seconds) { return qint64(std::llround(seconds * EditComposition::timescale)); }
double seconds(qint64 ticks) { return double(ticks) / EditComposition::timescale; }

JobError failure(VideoOperation::Failure failure) { return JobError::failure(std::move(failure)); }

// The lowest ID no track holds, as the composition hands out to tracks added without one.
qint32 freeTrackID(const QList<Track>& tracks)
{
    // Ends because the list is finite. With the screen at 1 and the camera at 3, the first audio
    // track gets 2 and the next one 4.
    for (qint32 id = 1;; ++id) {
        if (std::none_of(tracks.begin(), tracks.end(), [id](const Track& t) { return t.trackID == id; }))
            return id;
    }
}

// Moves [from, to) of the timeline to [from/v, to/v): everything inserted so far plays at speed v.
void scaleTimeline(QList<Track>& tracks, double speed)
{
    // Only the output side changes. sourceTime reads the speed back from the two durations: 600
    // source ticks over 300 output ticks play at rate 2.
    for (Track& track : tracks) {
        const qint64 start = qint64(std::llround(double(track.outputStart) / speed));
        // The end is rounded by itself and the duration taken as the difference, so tracks that
        // met before still meet. At speed 2, a start of 101 and length of 101 give 51 to 101, 50
        // ticks; rounding the length alone would give 51 and overshoot.
        const qint64 end = qint64(std::llround(double(track.outputEnd()) / speed));
        track.outputStart = start;
        track.outputDuration = end - start;
    }
}

// Cuts every track at the output end, its source range with it.
void clipTimeline(QList<Track>& tracks, qint64 end)
{
    // Removing these first guarantees that the tracks cut below keep a positive length.
    tracks.removeIf([end](const Track& t) { return t.outputStart >= end; });
    for (Track& track : tracks) {
        if (track.outputEnd() <= end)
            continue;
        const qint64 kept = end - track.outputStart;
        // Needs the old output duration, so it runs before that is overwritten. With 1200 source
        // ticks over 600 output ticks, keeping 450 leaves 900 source ticks, and the rate stays 2.
        track.sourceDuration = qint64(std::llround(double(track.sourceDuration) * double(kept) / track.outputDuration));
        track.outputDuration = kept;
    }
}

QSizeF orientedSize(QSize natural, const QTransform& preferred)
{
    // Only the 2×2 part turns the picture; the translation never changes its size.
    const QTransform linear(preferred.m11(), preferred.m12(), preferred.m21(), preferred.m22(), 0, 0);
    // The bounding box of the turned picture: a quarter turn makes 1920×1080 into 1080×1920.
    const QRectF mapped = linear.mapRect(QRectF(QPointF(0, 0), QSizeF(natural)));
    return QSizeF(std::abs(mapped.width()), std::abs(mapped.height()));
}

// The transform travels beside the track because Track has no field for it; the scene takes it
// later.
struct CameraPlacement {
    Track track;
    QTransform preferredTransform;
};

// The camera movie aligned to the trim range, or nothing when it cannot join.
std::optional<CameraPlacement> placeCamera(const QString& path, const std::optional<RecordingMetadata>& metadata,
                                           double trimStart, double trimLength)
{
    // Only regular files are opened, so a FIFO named as the camera file does not hold the build.
    const auto asset = MediaAsset::load(path);
    if (!asset || asset->videoTracks.isEmpty())
        return std::nullopt;
    const MediaAsset::Track& camera = asset->videoTracks.first();
    if (!camera.hasFormatDescription)
        return std::nullopt;
    // An unknown duration counts as 0, which fails the length test below and leaves the camera
    // out.
    const double cameraDuration = asset->duration.value_or(0);
    const double cameraLength =
        camera.timeRange ? std::min(camera.timeRange->end(), cameraDuration) : cameraDuration;

    // The offset is the camera's start minus the screen's; without it both started together.
    double sourceOffset = trimStart;
    double insertAt = 0;
    if (metadata && metadata->cameraStartHostOffset && std::isfinite(*metadata->cameraStartHostOffset)) {
        // With the camera starting 2 s late, a trim start of 5 reads the camera from 3 at once,
        // while a trim start of 0.5 reads it from 0 and shows it 1.5 s into the output. An offset
        // of -1 and a trim start of 5 read it from 6.
        const double offset = *metadata->cameraStartHostOffset;
        sourceOffset = std::max(trimStart - offset, 0.0);
        insertAt = offset < 0 ? 0 : std::max(offset - trimStart, 0.0);
    }
    if (!std::isfinite(cameraLength) || insertAt >= trimLength || sourceOffset >= cameraLength)
        return std::nullopt;
    // Stops at whichever ends first. In a 10 s trim entered at 1.5, an 8 s camera read from 0
    // lasts min(8.5, 8) = 8 s and is gone at 9.5.
    const double length = std::min(trimLength - insertAt, cameraLength - sourceOffset);
    if (length <= kMinimumOverlay)
        return std::nullopt;

    CameraPlacement placement;
    // Both durations are equal here; scaleTimeline later changes the output one.
    placement.track = Track{kCameraTrackID, MediaType::video, path, camera.streamIndex,
                            ticks(sourceOffset), ticks(length), ticks(insertAt), ticks(length)};
    placement.preferredTransform = camera.preferredTransform;
    return placement;
}

// The recording's enabled audio tracks inside the trim range; with none enabled, its first.
QList<Track> placeRecordingAudio(const MediaAsset& asset, double trimStart, double trimLength)
{
    QList<MediaAsset::Track> chosen;
    for (const MediaAsset::Track& track : asset.audioTracks) {
        if (track.isEnabled)
            chosen.append(track);
    }
    if (chosen.isEmpty() && !asset.audioTracks.isEmpty())
        chosen.append(asset.audioTracks.first());

    QList<Track> placed;
    const double trimEnd = trimStart + trimLength;
    for (const MediaAsset::Track& audio : chosen) {
        // The fallback track can be skipped here too, which leaves the recording without sound.
        if (!audio.hasFormatDescription || !audio.timeRange)
            continue;
        const auto& range = *audio.timeRange;
        if (!std::isfinite(range.start) || !std::isfinite(range.duration) || range.duration <= kMinimumAudioLength)
            continue;
        // Overlap of the track's own range with the trim: sound from 2 to 9 under a trim of 1 to 6
        // gives 2 to 6, inserted at 1, so a late start stays in step with the picture.
        const double start = std::max(range.start, trimStart);
        const double end = std::min(range.end(), trimEnd);
        // Also drops ranges that do not meet: sound from 0 to 2 under a trim of 3 to 8 gives 2 - 3
        // = -1.
        if (!(end - start > kMinimumAudioLength))
            continue;
        const double insertAt = std::max(start - trimStart, 0.0);
        // ID 0 is a placeholder; the caller assigns a free one before adding the track.
        placed.append(Track{0, MediaType::audio, asset.path, audio.streamIndex, ticks(start), ticks(end - start),
                            ticks(insertAt), ticks(end - start)});
    }
    return placed;
}

// The extra audio at output time offset, cut at the output end; nothing when it cannot join.
std::optional<Track> placeExtraAudio(const QString& path, double offset, qint64 outputEnd)
{
    const auto asset = MediaAsset::load(path);
    if (!asset || asset->audioTracks.isEmpty() || !asset->audioTracks.first().hasFormatDescription
        || !asset->duration)
        return std::nullopt;
    const MediaAsset::Track& audio = asset->audioTracks.first();
    const double extraDuration = *asset->duration;
    // An offset at or past the output end leaves no room, so the length becomes 0 and the track is
    // dropped.
    const double room = std::max(seconds(outputEnd) - offset, 0.0);
    const double length =
        std::isfinite(extraDuration) && extraDuration > kMinimumOverlay ? std::min(room, extraDuration) : 0.0;
    if (length <= kMinimumOverlay)
        return std::nullopt;
    const qint64 start = ticks(offset);
    // Start and length are rounded separately and can overshoot by a tick: in 6000 ticks, an
    // offset of 4200.5 becomes 4201 and the remaining 1799.5 becomes 1800.
    const qint64 duration = std::min(ticks(length), outputEnd - start);
    // Always at normal speed: the extra audio is placed after the timeline was scaled.
    return Track{0, MediaType::audio, path, audio.streamIndex, 0, duration, start, duration};
}

std::optional<double> heightCap(const VideoEditProject& project, const EditCompositionCaps& caps)
{
    // The caller's cap replaces the project's resolution even when it is larger: a cap of 1080
    // beats a 720 setting.
    if (caps.maxRenderHeight)
        return caps.maxRenderHeight;
    switch (project.exportSettings.resolution) {
    case VideoExportSettings::Resolution::p1080:
        return 1080.0;
    case VideoExportSettings::Resolution::p720:
        return 720.0;
    case VideoExportSettings::Resolution::original:
        break;
    }
    return std::nullopt;
}

int frameTimescale(const VideoEditProject& project, const EditCompositionCaps& caps)
{
    int rate = std::min(project.exportSettings.fps, maxEditFrameRate);
    if (caps.maxFrameRate)
        rate = std::min(*caps.maxFrameRate, rate);
    // The floor comes last and so wins over the cap: a cap of 10 still yields 15.
    return std::max(rate, kMinimumFrameRate);
}

} // namespace

double EditComposition::Track::sourceTime(double outputSeconds) const
{
    // A range of no output length takes rate 1 instead of dividing by zero. Times outside the
    // range are extrapolated, not clamped. With a source start of 2 s, an output start of 0 and
    // rate 2, output second 3 shows source second 8.
    const double rate = outputDuration > 0 ? double(sourceDuration) / double(outputDuration) : 1.0;
    return seconds(sourceStart) + (outputSeconds - seconds(outputStart)) * rate;
}

const EditComposition::Track* EditComposition::track(qint32 trackID) const
{
    // The pointer refers into the list, so it must not be kept across a change to tracks.
    for (const Track& t : tracks) {
        if (t.trackID == trackID)
            return &t;
    }
    return nullptr;
}

std::expected<EditCompositionResult, JobError> buildEditComposition(const QString& videoPath,
                                                                    const std::optional<QString>& cameraPath,
                                                                    const std::optional<RecordingMetadata>& metadata,
                                                                    const VideoEditProject& project,
                                                                    const EditCompositionCaps& caps,
                                                                    std::stop_token stop)
{
    // Screen asset: its first video stream is the screen track.
    auto asset = MediaAsset::load(videoPath);
    if (!asset)
        return std::unexpected(JobError::failure(asset.error()));
    if (asset->videoTracks.isEmpty())
        return std::unexpected(failure(VideoOperation::Failure::noVideoTrack()));
    const MediaAsset::Track& screen = asset->videoTracks.first();
    // A missing duration becomes NaN, so the finite test below refuses it together with a broken
    // one.
    const double D = asset->duration.value_or(std::numeric_limits<double>::quiet_NaN());
    if (!std::isfinite(D) || D <= kMinimumDuration)
        return std::unexpected(
            failure(VideoOperation::Failure::exportFailed(BRIMORA_TEXT("Video duration is invalid or empty."))));
    const QSizeF sourceSize = orientedSize(screen.naturalSize, screen.preferredTransform);

    // Trim range [s, s + L) and the speed v.
    const double t0 = std::isfinite(project.trimStart) ? project.trimStart : 0.0;
    const double t1 = std::isfinite(project.trimEnd) ? project.trimEnd : D;
    // In a 10 s recording, a trim of 9.9 to 9.95 becomes 9.7 to 10. One of 0.2 s is shorter than
    // the minimum and plays whole, from 0 to 0.2.
    const double trimStart = std::min(std::max(D - kMinimumTrim, 0.0), std::max(t0, 0.0));
    const double trimEnd = std::min(std::max(trimStart + kMinimumTrim, t1), D);
    const double trimLength = trimEnd - trimStart;
    const double speed =
        std::isfinite(project.playbackSpeed) ? std::max(project.playbackSpeed, kMinimumSpeed) : 1.0;

    EditComposition composition;
    // Starts at output 0, so its end after scaling is the length of the output.
    composition.tracks.append(Track{kScreenTrackID, MediaType::video, videoPath, screen.streamIndex, ticks(trimStart),
                                    ticks(trimLength), 0, ticks(trimLength)});

    std::optional<CameraPlacement> camera;
    if (project.cameraStyle.isEnabled && cameraPath && !cameraPath->isEmpty()) {
        camera = placeCamera(*cameraPath, metadata, trimStart, trimLength);
        // Added before any audio, or freeTrackID could hand the camera's ID to a sound track.
        if (camera)
            composition.tracks.append(camera->track);
    }
    if (stop.stop_requested())
        return std::unexpected(JobError::cancelled());

    // Muting gives volume 0 but keeps the tracks in the mix. Negative volumes become 0, unusable
    // ones 1, and values above 1 pass through.
    const float mainVolume = project.audioStyle.isMuted ? 0.0f
                             : std::isfinite(project.audioStyle.volume)
                                 ? float(std::max(project.audioStyle.volume, 0.0))
                                 : 1.0f;
    EditAudioMix mix;
    for (Track audio : placeRecordingAudio(*asset, trimStart, trimLength)) {
        audio.trackID = freeTrackID(composition.tracks);
        composition.tracks.append(audio);
        mix.inputParameters.append({audio.trackID, mainVolume});
    }

    if (std::abs(speed - 1) > unscaledSpeedTolerance) {
        scaleTimeline(composition.tracks, speed);
        composition.speed = speed;
    }
    // Read only after scaling: 10 s at speed 2 end at tick 3000.
    composition.end = composition.track(kScreenTrackID)->outputEnd();

    const auto& audioStyle = project.audioStyle;
    if (audioStyle.extraAudioPath && !audioStyle.extraAudioPath->isEmpty()) {
        // Counted in output seconds, after the speed change: at speed 2, an offset of 3 falls 6
        // recording seconds after the trim start.
        const double offset =
            std::isfinite(audioStyle.extraAudioOffset) && audioStyle.extraAudioOffset >= 0 ? audioStyle.extraAudioOffset
                                                                                            : 0.0;
        if (auto extra = placeExtraAudio(*audioStyle.extraAudioPath, offset, composition.end)) {
            extra->trackID = freeTrackID(composition.tracks);
            composition.tracks.append(*extra);
            // Muting the recording does not silence this track.
            const float extraVolume = std::isfinite(audioStyle.extraAudioVolume)
                                          ? float(std::max(audioStyle.extraAudioVolume, 0.0))
                                          : 0.85f;
            mix.inputParameters.append({extra->trackID, extraVolume});
        }
    }
    // Separately rounded starts and lengths can leave a track a tick longer than the screen; this
    // cuts it back.
    clipTimeline(composition.tracks, composition.end);
    if (stop.stop_requested())
        return std::unexpected(JobError::cancelled());

    // Geometry of the canvas.
    const QSizeF layoutSource(std::max(sourceSize.width(), 2.0), std::max(sourceSize.height(), 2.0));
    const CanvasLayout layout =
        canvasLayout(project.background, layoutSource, heightCap(project, caps), caps.maxRenderWidth);
    const QSizeF canvas(layout.canvasSize);
    // One radius serves both the background and the screen mask, so their corners agree.
    const double radius = screenCornerRadius(project.background, layout.videoRect, layoutSource);
    const QRectF cameraRect = cameraTargetRect(canvas, project.cameraStyle);
    const bool cameraShown = project.cameraStyle.isEnabled && camera.has_value();

    auto scene = std::make_shared<RenderScene>();
    scene->screenTrackID = kScreenTrackID;
    scene->screenPreferredTransform = screen.preferredTransform;
    // Without a placed camera the ID stays unset, and the compositor then draws no bubble.
    if (camera) {
        scene->cameraTrackID = kCameraTrackID;
        scene->cameraPreferredTransform = camera->preferredTransform;
    }
    // The compositor finds the recording time from this and the speed: trim start 5 and speed 2
    // put output second 3 at recording second 11.
    scene->trimStart = trimStart;
    scene->playbackSpeed = speed;
    scene->canvasSize = canvas;
    scene->videoRectInCanvas = layout.videoRect;
    scene->backgroundCI = staticBackgroundImage(project.background, canvas, layout.videoRect, radius);
    scene->screenMaskCI = roundedMaskImage(canvas, layout.videoRect, radius);
    scene->cameraTargetRect = cameraRect;
    if (cameraShown)
        scene->cameraMaskCI =
            roundedMaskImage(canvas, cameraRect, cameraRect.width() * 0.5 * project.cameraStyle.roundness);
    scene->project = project;
    scene->metadata = metadata;
    // The pointer path spans the whole recording, not just the trim range.
    scene->cursorTrajectory = cursorTrajectory(project, metadata, D);
    if (scene->cursorTrajectory)
        scene->cursorSprite = cursorSprite(layoutSource.height(), project.pointerStyle.cursorScale);
    const auto mode = project.cameraStyle.backgroundMode;
    if (cameraShown && mode != CameraOverlayStyle::BackgroundMode::normal)
        scene->segmentationSession = makeCameraSegmentationSession();
    // Tests the style, not cameraShown, so the cached mattes survive when an enabled camera with a
    // changed background merely failed to join.
    if (!(project.cameraStyle.isEnabled && mode != CameraOverlayStyle::BackgroundMode::normal))
        CameraPersonSegmenter::clearMatteCache();

    EditCompositionResult result;
    // Copied now because the composition is moved into the result before the duration is worked
    // out.
    const qint64 outputTicks = composition.end;
    result.videoComposition.renderSize = layout.canvasSize;
    result.videoComposition.frameTimescale = frameTimescale(project, caps);
    // From here on the scene is const and shared by frames drawn in parallel, so it must be fully
    // filled in before this.
    result.videoComposition.instructions.emplace_back(RenderInstruction::TimeRange{0, outputTicks},
                                                      std::shared_ptr<const RenderScene>(std::move(scene)));
    if (!mix.inputParameters.isEmpty())
        result.audioMix = std::move(mix);
    result.composition = std::move(composition);
    result.renderSize = layout.canvasSize;
    result.duration = seconds(outputTicks);
    return result;
}
