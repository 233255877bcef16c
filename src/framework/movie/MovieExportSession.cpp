/*
 * Works out which containers can hold what a preset makes of a source, then runs one export on a
 * worker thread and hands its outcome back through a future. Both make() overloads collect the
 * output codecs, filter the containers by them and let madeFor() put the result into a shared
 * State. start() claims the session, copies the request and queues State::run(), which writes the
 * movie and closes with finish(). Caller and worker meet only in State: status, progress and the
 * cancel flag are atomics, and the error sits behind a mutex.
 */
#include "framework/movie/MovieExportSession.h"

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieComposition.h"
#include "framework/movie/MovieExportRun.h"
#include "framework/movie/MovieSource.h"
#include "framework/movie/TemporaryMovieFile.h"
#include "platform/Logging.h"
#include "services/futures/WaitingWork.h"

#include <QMutex>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace {

// Exports get threads of their own: a job waiting for one on the shared pool
// must not take the thread the export would run on.
QThreadPool& exportThreads()
{
    static QThreadPool pool;
    // A static initialiser runs once even when several threads arrive together, so the pool is set
    // up before its first use.
    static const bool sized = [] {
        // Two exports run at a time; a third stays queued, its status still waiting, until a
        // thread is free.
        pool.setMaxThreadCount(2);
        endIdleThreadsAlsoOf(pool);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

bool containerTakes(MovieFileType type, const QList<AVCodecID>& codecs)
{
    // Null when this FFmpeg has no such muxer; the container then counts as unable to hold
    // anything.
    const AVOutputFormat* format = av_guess_format(muxerName(type), nullptr, nullptr);
    // The query answers 1 for yes, 0 for no and a negative number when the muxer cannot tell, so
    // comparing with 1 turns "unknown" into no.
    return format && std::ranges::all_of(codecs, [format](AVCodecID codec) {
               return avformat_query_codec(format, codec, FF_COMPLIANCE_NORMAL) == 1;
           });
}

// The containers that can hold streams of these codecs, one per stream the export writes.
QList<MovieFileType> typesTaking(const QList<AVCodecID>& codecs)
{
    QList<MovieFileType> types;
    for (MovieFileType type : allMovieFileTypes()) {
        if (containerTakes(type, codecs))
            types.append(type);
    }
    return types;
}

// An already finished future, so a refused start reaches the caller the same way as a failed
// export, without using a thread.
QFuture<MovieExportResult> readyResult(MovieExportError error)
{
    return QtFuture::makeReadyFuture(MovieExportResult(std::unexpected(std::move(error))));
}

} // namespace

// Owned jointly by the session and the running job. start() fills the output fields before it
// queues the job, and the job works from its own copy of the request.
struct MovieExportSession::State {
    MovieExportRequest request;
    QList<MovieFileType> supported;
    QUrl outputURL;
    std::optional<MovieFileType> outputFileType;
    // Moves from unknown to waiting once, in start(), then to exporting, and ends with the value
    // finish() stores.
    std::atomic<MovieExportStatus> status{MovieExportStatus::unknown};
    std::atomic<double> progress{0.0};
    std::atomic<bool> cancelRequested{false};
    mutable QMutex errorLock;
    std::optional<MovieExportError> error;

    // Hands out a copy made under the lock, since finish() may replace the error while another
    // thread asks for it.
    std::optional<MovieExportError> errorCopy() const
    {
        QMutexLocker locker(&errorLock);
        return error;
    }

    void finish(MovieExportStatus end, std::optional<MovieExportError> cause)
    {
        // A caller that cancelled hears of a cancellation, whatever stopped the run first.
        if (cancelRequested && end != MovieExportStatus::completed) {
            // A completed movie stays completed even if the cancel request came during its last
            // moments; any other end loses its own error here.
            end = MovieExportStatus::cancelled;
            cause.reset();
        }
        {
            QMutexLocker locker(&errorLock);
            error = std::move(cause);
        }
        // Stored after the error, so a thread that reads an end status also finds the error that
        // belongs to it.
        status = end;
    }

    // Both callbacks hold a bare this, which is enough because runMovieExport() works on the
    // calling thread and the job keeps State alive meanwhile.
    MovieExportRunEnd write(const MovieExportRequest& job, const QString& path)
    {
        return runMovieExport(
            job, path, [this] { return cancelRequested.load(); }, [this](double p) { progress = p; });
    }

    void run(const MovieExportRequest& job, const QUrl& destination, bool intoEmptyFile)
    {
        status = MovieExportStatus::exporting;
        // A cancellation that arrived while the job was queued ends it before any file is created.
        if (cancelRequested)
            return finish(MovieExportStatus::cancelled, std::nullopt);
        // Has to come before toLocalFile(), which gives an empty path for a URL that is not a
        // local file.
        if (!destination.isLocalFile())
            return finish(MovieExportStatus::failed, MovieExportError::ffmpeg(AVERROR_PROTOCOL_NOT_FOUND));
        if (intoEmptyFile) {
            // The caller places this file itself, so there is no temporary file and no commit.
            MovieExportRunEnd end = write(job, destination.toLocalFile());
            return finish(end.status, std::move(end.error));
        }
        auto file = TemporaryMovieFile::create(destination.toLocalFile(), fileExtension(job.fileType));
        if (!file)
            return finish(MovieExportStatus::failed, file.error());
        MovieExportRunEnd end = write(job, file->path());
        // Only a complete movie is given the destination's name. If that step fails, the export
        // counts as failed, with the commit's error, although the writing went well.
        if (end.status == MovieExportStatus::completed) {
            if (auto placed = file->commit(); !placed)
                end = {MovieExportStatus::failed, placed.error()};
        }
        finish(end.status, std::move(end.error));
    }
};

MovieExportSession::MovieExportSession(std::shared_ptr<State> state)
    : state_(std::move(state))
{
}

// Neither stops nor waits for a running export, which goes on with its own reference to State.
MovieExportSession::~MovieExportSession() = default;

std::expected<std::unique_ptr<MovieExportSession>, MovieExportError> MovieExportSession::make(
    const QString& sourcePath, MovieExportPreset preset)
{
    auto source = openMovieSource(sourcePath);
    if (!source)
        return std::unexpected(source.error());
    // Empty for a preset that copies the streams as they are; the checks below depend on that.
    const std::optional<MovieEncoding> encoding = movieEncoding(preset);
    // A missing encoder is no error yet: a source with sound alone does not need it. The loop
    // fails at the first stream that does.
    const AVCodec* videoEncoder = encoding ? avcodec_find_encoder_by_name(encoding->videoEncoder) : nullptr;

    // The codecs the export writes, one per stream it carries over.
    QList<AVCodecID> codecs;
    for (unsigned i = 0; i < (*source)->nb_streams; ++i) {
        const AVStream* in = (*source)->streams[i];
        if (!isExportedStream(in))
            continue;
        // A stream to encode anew has to be decoded first.
        if (encoding && !avcodec_find_decoder(in->codecpar->codec_id))
            return std::unexpected(MovieExportError::ffmpeg(AVERROR_DECODER_NOT_FOUND));
        // A copied stream keeps its codec. When encoding, sound becomes AAC and everything else
        // takes the video encoder's codec, so a source with one picture and two sound streams
        // lists that codec and AAC twice.
        if (!encoding)
            codecs.append(in->codecpar->codec_id);
        else if (in->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            codecs.append(AV_CODEC_ID_AAC);
        else if (videoEncoder)
            codecs.append(videoEncoder->id);
        else
            return std::unexpected(MovieExportError::ffmpeg(AVERROR_ENCODER_NOT_FOUND));
    }
    if (codecs.isEmpty())
        return std::unexpected(MovieExportError::notAMovie());
    qCDebug(lcVideo, "Movie export of %s, preset %s: %s, %lld streams", qPrintable(sourcePath),
            qPrintable(toString(preset)), encoding ? encoding->videoEncoder : "streams copied as they are",
            static_cast<long long>(codecs.size()));

    MovieExportRequest request;
    request.sourcePath = sourcePath;
    request.preset = preset;
    // An empty list of containers is not an error here; start() then refuses whichever type is
    // asked for.
    return madeFor(std::move(request), typesTaking(codecs));
}

std::expected<std::unique_ptr<MovieExportSession>, MovieExportError> MovieExportSession::make(
    std::shared_ptr<MovieComposition> composition, MovieExportPreset preset)
{
    const std::optional<MovieEncoding> encoding = movieEncoding(preset);
    if (!composition || !encoding)
        return std::unexpected(MovieExportError::ffmpeg(AVERROR(EINVAL))); // nothing to copy from
    const AVCodec* videoEncoder = avcodec_find_encoder_by_name(encoding->videoEncoder);
    if (!videoEncoder)
        return std::unexpected(MovieExportError::ffmpeg(AVERROR_ENCODER_NOT_FOUND));
    // A composition gives one picture stream, and a sound stream only when it has an audio format.
    QList<AVCodecID> codecs = {videoEncoder->id};
    if (composition->audioFormat()) {
        if (!avcodec_find_encoder(AV_CODEC_ID_AAC))
            return std::unexpected(MovieExportError::ffmpeg(AVERROR_ENCODER_NOT_FOUND));
        codecs.append(AV_CODEC_ID_AAC);
    }
    MovieExportRequest request;
    // Moved only now, because audioFormat() was still needed above.
    request.composition = std::move(composition);
    request.preset = preset;
    return madeFor(std::move(request), typesTaking(codecs));
}

std::unique_ptr<MovieExportSession> MovieExportSession::madeFor(MovieExportRequest request,
                                                                QList<MovieFileType> supported)
{
    auto state = std::make_shared<State>();
    state->request = std::move(request);
    state->supported = std::move(supported);
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<MovieExportSession>(new MovieExportSession(std::move(state)));
}

// The reference points into State, so it must not be kept beyond the session.
const QString& MovieExportSession::sourcePath() const { return state_->request.sourcePath; }
MovieExportPreset MovieExportSession::preset() const { return state_->request.preset; }

// The setters change the request that start() copies, without a lock. Call them before the export
// starts: later changes do not reach the running job.
void MovieExportSession::setTimeRange(std::optional<MovieTimeRange> range) { state_->request.timeRange = range; }

void MovieExportSession::setMetadata(std::optional<QList<MovieMetadataItem>> metadata)
{
    state_->request.metadata = std::move(metadata);
}

void MovieExportSession::setShouldOptimizeForNetworkUse(bool optimize)
{
    state_->request.optimizeForNetworkUse = optimize;
}

const QList<MovieFileType>& MovieExportSession::supportedFileTypes() const { return state_->supported; }

QUrl MovieExportSession::outputURL() const { return state_->outputURL; }
std::optional<MovieFileType> MovieExportSession::outputFileType() const { return state_->outputFileType; }

MovieExportStatus MovieExportSession::status() const { return state_->status; }
double MovieExportSession::progress() const { return state_->progress; }
std::optional<MovieExportError> MovieExportSession::error() const { return state_->errorCopy(); }

// Only raises the flag; the future finishes once the job has noticed it. The flag is not lowered
// again, so cancelling before the start makes a later export end as cancelled.
void MovieExportSession::cancelExport() { state_->cancelRequested = true; }

QFuture<MovieExportResult> MovieExportSession::exportCompat(const QUrl& to, MovieFileType as, std::stop_token stop)
{
    return start(to, as, std::move(stop), false);
}

QFuture<MovieExportResult> MovieExportSession::exportInto(const QString& emptyFile, MovieFileType as,
                                                          std::stop_token stop)
{
    return start(QUrl::fromLocalFile(emptyFile), as, std::move(stop), true);
}

QFuture<MovieExportResult> MovieExportSession::start(const QUrl& to, MovieFileType as, std::stop_token stop,
                                                     bool intoEmptyFile)
{
    // Checked before the status is touched, so after this refusal the session can still be started
    // with another type.
    if (!state_->supported.contains(as))
        return readyResult(MovieExportError::unsupportedOutputFormat());
    MovieExportStatus unstarted = MovieExportStatus::unknown;
    // Only one caller can turn unknown into waiting. For the others the exchange loads the present
    // status into unstarted, which becomes the error's code: a second call during the export gets
    // 2.
    if (!state_->status.compare_exchange_strong(unstarted, MovieExportStatus::waiting))
        return readyResult(MovieExportError::exportFailed(static_cast<qint64>(unstarted))); // a session exports once
    state_->outputURL = to;
    state_->outputFileType = as;
    MovieExportRequest job = state_->request;
    job.fileType = as;
    return QtConcurrent::run(&exportThreads(), [state = state_, job = std::move(job), to, stop = std::move(stop),
                                                intoEmptyFile] {
        // If the stop was requested while the job was queued, this runs the callback at once, so
        // run() sees the flag at its first check.
        std::stop_callback onStop(stop, [&state] { state->cancelRequested = true; });
        state->run(job, to, intoEmptyFile);
        // run() returns only after finish(), so status and error are final here.
        const auto outcome = exportOutcome(state->status, state->errorCopy());
        // A failure reaches the user through the job, which logs it; this says where it stopped.
        if (outcome)
            qCDebug(lcVideo, "Movie export into %s finished", qPrintable(to.toLocalFile()));
        else
            qCDebug(lcVideo, "Movie export into %s %s: %s error %lld", qPrintable(to.toLocalFile()),
                    outcome.error().isCancellation() ? "cancelled" : "failed", qPrintable(outcome.error().domain()),
                    static_cast<long long>(outcome.error().code()));
        return outcome;
    });
}
