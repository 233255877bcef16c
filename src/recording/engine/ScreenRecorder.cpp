/*
 * Records a display, a window or an area, with optional sound, into one movie. start() resolves
 * the source, prepares sound and writer and then starts the screen stream; from there the stream
 * handlers push samples into the writer with paused time taken out. The first accepted frame opens
 * the writer's session, and sound before it is dropped. stop() halts the streams before finish()
 * takes the writer away and closes the file. sampleLock_ guards the writer and the per-track
 * times, stopLock_ the stop flag and the values other threads ask for.
 */
#include "recording/engine/ScreenRecorder.h"

#include "platform/AudioCapture.h"
#include "platform/Logging.h"
#include "platform/ScreenStream.h"
#include "recording/engine/RecordingInputs.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Host times of frames keep microseconds; sound counts its own samples.
constexpr qint32 kFrameTimescale = 1'000'000;

const char* kindName(ScreenRecorder::Source::Kind kind)
{
    switch (kind) {
    case ScreenRecorder::Source::Kind::display:
        return "display";
    case ScreenRecorder::Source::Kind::window:
        return "window";
    default:
        return "area";
    }
}

// Hands a path back only when the file exists and has content. It says nothing about whether the
// movie inside is complete.
std::optional<QString> verifiedPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists() || info.size() <= 0)
        return std::nullopt;
    return path;
}

} // namespace

// The outcome of looking a source up. resolve() fills in what to capture; start() adds output
// size, cursor and frame rate to the stream request before opening it.
struct ScreenRecorder::Resolved {
    QRect captured;
    QSize pixels;
    ScreenStreamRequest stream;
};

// Null inputs select the real display and sound server. The pause clock has no such fallback and
// must not be null, as the sample handlers read it.
ScreenRecorder::ScreenRecorder(std::shared_ptr<PauseClock> pauseClock, std::shared_ptr<RecordingInputs> inputs)
    : pauseClock_(std::move(pauseClock)), inputs_(inputs ? std::move(inputs) : RecordingInputs::system())
{
}

// The stream handlers hold a bare pointer to this object, so the streams have to end before its
// members do. After an earlier stop() this call returns at once.
ScreenRecorder::~ScreenRecorder() { stop(); }

std::optional<double> ScreenRecorder::firstVideoFrameHostTime() const
{
    std::lock_guard guard(stopLock_);
    return firstVideoFrameHostTime_;
}

void ScreenRecorder::waitUntilWritten()
{
    // The writer's thread never takes this lock, and holding it keeps the writer alive.
    std::lock_guard guard(sampleLock_);
    if (writer_)
        writer_->waitUntilWritten();
}

bool ScreenRecorder::createdOutput() const
{
    std::lock_guard guard(stopLock_);
    return createdOutput_;
}

std::expected<ScreenRecorder::Resolved, RecorderError> ScreenRecorder::resolve(const StartRequest& request)
{
    const std::expected<ShareableSources, RecorderError> sources = inputs_->shareableSources();
    if (!sources)
        return std::unexpected(sources.error());
    Resolved resolved;
    const Source& source = request.source;
    if (source.kind == Source::Kind::window) {
        auto window = std::find_if(sources->windows.cbegin(), sources->windows.cend(),
                                   [&](const WindowInfo& w) { return w.id == source.id; });
        if (window == sources->windows.cend())
            return std::unexpected(RecorderError::recorderKit(RecorderError::windowUnavailable));
        resolved.captured = window->frame.toAlignedRect();
        resolved.pixels = fittedPixelSize(window->frame.size(), 1);
        // A window is asked for by its id alone; the area and the excluded windows stay unset on
        // this path.
        resolved.stream.window = window->id;
        return resolved;
    }
    if (sources->displays.isEmpty())
        return std::unexpected(RecorderError::recorderKit(RecorderError::noDisplay));
    // A display that is gone falls back to the first one.
    auto display = std::find_if(sources->displays.cbegin(), sources->displays.cend(),
                                [&](const DisplayInfo& d) { return d.id == source.id; });
    if (display == sources->displays.cend())
        display = sources->displays.cbegin();
    // Without a known place the display's own size is used, at the root's origin and with a ratio
    // of 1.
    const RecordingInputs::DisplayPlace place = inputs_->displayPlace(display->id).value_or(
        RecordingInputs::DisplayPlace{QRect(0, 0, display->width, display->height), 1});
    if (source.kind == Source::Kind::display) {
        resolved.captured = place.rootRect;
    } else {
        // The dragged area is in the display's logical pixels; the stream reads root pixels.
        const QRectF area = source.area.sourceRect;
        const double ratio = place.devicePixelRatio;
        // Scaling comes before the offset because the display's corner is already in root pixels.
        // With a ratio of 1.5 on a display at (1920, 0), an area of 301x200 at (101, 50) scales to
        // 451.5x300 at (151.5, 75), is widened to whole pixels as 452x300 at (151, 75), and ends
        // up at (2071, 75).
        resolved.captured = QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio)
                                .toAlignedRect()
                                .translated(place.rootRect.topLeft());
    }
    resolved.pixels = fittedPixelSize(QSizeF(resolved.captured.size()), 1);
    resolved.stream.area = resolved.captured;
    resolved.stream.excludedWindows = request.excludedWindowIDs;
    return resolved;
}

std::expected<QRect, RecorderError> ScreenRecorder::start(const StartRequest& request)
{
    std::expected<Resolved, RecorderError> resolved = resolve(request);
    if (!resolved) {
        qCWarning(lcRecording, "Recording of a %s not started: %s", kindName(request.source.kind),
                  qPrintable(resolved.error().description));
        return std::unexpected(resolved.error());
    }

    // A sound stream that cannot be opened never fails the start: without
    // system sound there is no such track, and the reason is kept for the
    // user; a silent microphone leaves its track empty.
    auto chunkHandler = [this](MovieWriter::Track track) {
        // Both sound streams end in handleAudio(), so each handler carries the track it feeds.
        return [this, track](const AudioChunk& chunk) { handleAudio(track, chunk); };
    };
    QString ignored;
    systemAudioProblem_.reset();
    if (request.captureSystemAudio) {
        QString why;
        systemAudio_ = inputs_->openAudio(AudioCaptureStream::Source::systemAudio, QString(), 2,
                                          chunkHandler(MovieWriter::Track::systemAudio), &why);
        if (!systemAudio_) {
            systemAudioProblem_ = why.isEmpty() ? QStringLiteral("The sound stream could not be opened.") : why;
            qCDebug(lcRecording, "Recording goes on without system sound: %s", qPrintable(*systemAudioProblem_));
        }
    }

    // System sound is opened before this point because its success decides whether the movie gets
    // that track. The microphone's track depends on the request alone, so its stream can wait
    // until the writer is in place.
    auto writer = MovieWriter::create({request.outputPath, resolved->pixels, systemAudio_ != nullptr,
                                       request.microphoneDeviceID.has_value()});
    if (!writer) {
        // System sound is the only stream this start has opened so far, so ending it undoes the
        // attempt.
        if (systemAudio_)
            systemAudio_->stop();
        systemAudio_.reset();
        qCWarning(lcRecording, "Recording not started, the movie cannot be written to %s: %s",
                  qPrintable(request.outputPath), qPrintable(writer.error().description));
        return std::unexpected(writer.error());
    }
    {
        // The system sound stream is already open and may be delivering chunks, so the writer and
        // the state belonging to it change together under the lock.
        std::lock_guard guard(sampleLock_);
        writer_ = std::move(*writer);
        outputPath_ = request.outputPath;
        sessionStarted_ = false;
        reportedFailure_ = false;
        lastVideoPTS_.reset();
        lastSystemAudioPTS_.reset();
        lastMicAudioPTS_.reset();
    }
    {
        std::lock_guard guard(stopLock_);
        // Cleared only once there is a writer to finish, which lets the next stop() do its work
        // again.
        stopInFlight_ = false;
        firstVideoFrameHostTime_.reset();
        createdOutput_ = true;
    }
    if (request.microphoneDeviceID)
        microphone_ = inputs_->openAudio(AudioCaptureStream::Source::microphone, *request.microphoneDeviceID, 1,
                                         chunkHandler(MovieWriter::Track::microphone), &ignored);

    resolved->stream.outputSize = resolved->pixels;
    resolved->stream.showCursor = !request.hideCursor;
    resolved->stream.maxFramesPerSecond = 60;
    stream_ = inputs_->openScreen(resolved->stream);
    // Called before the stream starts, so the rectangle is known by the time a frame can arrive.
    // It has therefore also been called when the start fails below.
    if (request.onCaptureRect)
        request.onCaptureRect(resolved->captured);
    // This text stands when no stream was made at all, since its start() is then not called and
    // cannot supply a reason.
    QString reason = QStringLiteral("The screen cannot be captured.");
    const bool started = stream_
        && stream_->start([this](const ScreenFrame& frame) { handleFrame(frame); },
                          [this](const QString& why) {
                              if (onUnexpectedStop)
                                  onUnexpectedStop(RecorderError::stream(why));
                          },
                          &reason);
    if (!started) {
        qCWarning(lcRecording, "Recording of a %s not started: %s", kindName(request.source.kind), qPrintable(reason));
        // The writer stays until stop(), which finds no frame and removes the file.
        stream_.reset();
        // For a window the stream's own reason goes to the log only, and the caller gets the
        // window error. Sound streams opened above run on until stop() or the destructor.
        return std::unexpected(request.source.kind == Source::Kind::window
                                   ? RecorderError::recorderKit(RecorderError::windowUnavailable)
                                   : RecorderError::stream(reason));
    }
    qCDebug(lcRecording, "Screen recorder started: %s %dx%d at %d,%d into %dx%d, system sound %s, microphone %s, to %s",
            kindName(request.source.kind), resolved->captured.width(), resolved->captured.height(),
            resolved->captured.x(), resolved->captured.y(), resolved->pixels.width(), resolved->pixels.height(),
            systemAudio_ ? "yes" : "no", microphone_ ? "yes" : (request.microphoneDeviceID ? "not opened" : "no"),
            qPrintable(request.outputPath));
    return resolved->captured;
}

void ScreenRecorder::handleFrame(const ScreenFrame& frame)
{
    MediaSample sample;
    sample.kind = MediaSample::Kind::video;
    sample.image = frame.image;
    sample.status = frame.complete ? FrameStatus::complete : FrameStatus::idle;
    sample.timing = {SampleTiming{MediaTime{}, MediaTime::fromSeconds(frame.hostSeconds, kFrameTimescale), MediaTime{}}};

    std::lock_guard guard(sampleLock_);
    if (!writer_ || writer_->status() != MovieWriter::Status::writing)
        return;
    // An idle frame brings no new picture, so the previous one simply stays on screen longer in
    // the movie.
    if (sample.status && *sample.status != FrameStatus::complete)
        return;
    if (sample.image.isNull() || !writer_->isReadyForMoreMediaData(MovieWriter::Track::video))
        return;
    const PauseClock::State state = pauseClock_->state();
    if (state.paused)
        return;
    const MediaSample shifted = retimeSampleBuffer(sample, state.totalPausedSeconds);
    const MediaTime at = shifted.presentationTime();
    if (!at.isValid())
        return;
    // The first accepted frame fixes where the movie begins. The time kept is the one after the
    // pause shift: with 3 s of pauses already counted, a frame at host second 103 gives 100.
    if (!sessionStarted_) {
        writer_->startSession(at);
        sessionStarted_ = true;
        const double host = at.seconds();
        {
            // Taken while sampleLock_ is held. Code holding stopLock_ must therefore not ask for
            // sampleLock_, or two threads could block each other.
            std::lock_guard stopGuard(stopLock_);
            firstVideoFrameHostTime_ = host;
        }
        // stopLock_ is free again here, so the callback may read firstVideoFrameHostTime().
        // sampleLock_ is still held, so it must not wait for a thread that needs that one.
        if (onFirstVideoFrame)
            onFirstVideoFrame(host);
    }
    appendShifted(MovieWriter::Track::video, shifted, lastVideoPTS_);
}

void ScreenRecorder::handleAudio(MovieWriter::Track track, const AudioChunk& chunk)
{
    MediaSample sample;
    sample.kind = MediaSample::Kind::audio;
    sample.audio = chunk.samples;
    sample.channels = chunk.channels;
    sample.sampleRate = chunk.sampleRate;
    sample.frames = chunk.frames;
    // Stamped on the stream's own count of frames, then placed on the host clock.
    sample.timing = {SampleTiming{MediaTime{chunk.frames, chunk.sampleRate}, MediaTime{chunk.firstFrame, chunk.sampleRate},
                                  MediaTime{}}};
    // Frame 96000 of a 48000 Hz stream that began at host second 200 is stamped 2 s and lands at
    // 202. Being on the same clock as the pictures lets the same pause total shift both.
    if (auto onHost = convertSampleBufferTimingToHostClock(sample, SampleClock{chunk.hostSecondsAtStreamStart}))
        sample = std::move(*onHost);

    std::lock_guard guard(sampleLock_);
    // Sound before the first frame is not part of the movie.
    if (!writer_ || !sessionStarted_ || writer_->status() != MovieWriter::Status::writing)
        return;
    if (!writer_->hasTrack(track) || !writer_->isReadyForMoreMediaData(track))
        return;
    const PauseClock::State state = pauseClock_->state();
    if (state.paused)
        return;
    // Each track is measured against its own last time, so sound and pictures may arrive
    // interleaved in any order.
    appendShifted(track, retimeSampleBuffer(sample, state.totalPausedSeconds),
                  track == MovieWriter::Track::systemAudio ? lastSystemAudioPTS_ : lastMicAudioPTS_);
}

// Expects sampleLock_ to be held and the writer to be present, as both handlers ensure. The caller
// passes the last written time of the same track.
void ScreenRecorder::appendShifted(MovieWriter::Track track, const MediaSample& sample, std::optional<MediaTime>& last)
{
    const MediaTime at = sample.presentationTime();
    if (!at.isValid())
        return;
    // A track's times only increase: a repeated or earlier sample is never written.
    if (last && !(*last < at))
        return;
    if (!writer_->isReadyForMoreMediaData(track))
        return;
    // The last time moves on only after a successful append, so a refused sample does not use up
    // its place.
    if (writer_->append(track, sample)) {
        last = at;
        return;
    }
    // Reported at most once per recording, as start() clears the flag. The callback runs with
    // sampleLock_ held, which finish() also takes, so the resulting stop belongs outside this
    // call.
    if (writer_->status() == MovieWriter::Status::failed && !reportedFailure_) {
        reportedFailure_ = true;
        const RecorderError error
            = writer_->error().value_or(RecorderError::recorderKit(RecorderError::writerFailed));
        if (onUnexpectedStop)
            onUnexpectedStop(error);
    }
}

ScreenRecorder::StopResult ScreenRecorder::stop()
{
    {
        // The lock covers the flag alone. Stopping a stream waits for its running handler, and
        // handleFrame() may need this lock to return, so holding it further down could hang.
        std::lock_guard guard(stopLock_);
        // A second call gets an empty result at once and does not wait for the first to finish.
        if (stopInFlight_)
            return {};
        stopInFlight_ = true;
    }
    // Once these return no handler runs any more, so the finish follows every sample.
    for (auto* audio : {microphone_.get(), systemAudio_.get()}) {
        if (audio)
            audio->stop();
    }
    if (stream_)
        stream_->stop();
    stream_.reset();
    return finish();
}

ScreenRecorder::StopResult ScreenRecorder::finish()
{
    std::unique_ptr<MovieWriter> writer;
    bool started = false;
    QString path;
    {
        std::lock_guard guard(sampleLock_);
        // Moving the writer out under the lock leaves none for other callers to find, and lets the
        // closing below run without holding the lock.
        writer = std::move(writer_);
        started = sessionStarted_;
        path = outputPath_;
        sessionStarted_ = false;
        lastVideoPTS_.reset();
        lastSystemAudioPTS_.reset();
        lastMicAudioPTS_.reset();
    }
    microphone_.reset();
    systemAudio_.reset();
    if (!writer)
        return {};
    if (!started) {
        // Without a frame the session never began, so there is no movie to keep, even if sound had
        // been arriving.
        qCWarning(lcRecording, "Recording stopped before its first frame; %s removed", qPrintable(path));
        // The file was created by this recording, so it is ours to remove.
        writer->cancel();
        if (!path.isEmpty())
            QFile::remove(path);
        return {std::nullopt, RecorderError::recorderKit(RecorderError::noVideoFrames)};
    }
    writer->finish();
    std::optional<RecorderError> error;
    if (writer->status() == MovieWriter::Status::failed) {
        error = writer->error().value_or(RecorderError::recorderKit(RecorderError::writerFailed));
        qCWarning(lcRecording, "Recording %s failed: %s", qPrintable(path), qPrintable(error->description));
    } else {
        qCDebug(lcRecording, "Screen recorder finished %s", qPrintable(path));
    }
    // Path and error can both be set: a writer that failed part way may leave a file with content.
    // A caller has to look at the error and not take a path as success.
    return {verifiedPath(path), error};
}
