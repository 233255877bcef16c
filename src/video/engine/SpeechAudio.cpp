/*
 * Moves speech audio in both directions between movie files and 16-bit mono samples at
 * chunkSampleRate. For export, chunkMix places the tracks overlapping a time range,
 * createChunkFile reserves a private file, and writeChunk renders the mix into it as WAV on a
 * separate thread while the caller waits. For reading, readSpeechSamples decodes one audio stream
 * and resamples it into a single vector. Both paths check for cancellation as they go and report
 * it as its own kind of error.
 */
#include "video/engine/SpeechAudio.h"

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieLane.h"
#include "framework/movie/MovieSource.h"
#include "platform/PrivateFolder.h"
#include "video/engine/EditAudioRenderer.h"
#include "video/engine/TranscriberError.h"
#include "video/engine/WordTimestampTranscriber.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using WordTimestampTranscriber::chunkSampleRate;

// A tenth of a second: how often the copy looks at the cancel flag.
constexpr qint64 kBlockFrames = chunkSampleRate / 10;

std::unexpected<JobError> failure(TranscriberError::Code code)
{
    return std::unexpected(JobError::failure(TranscriberError(code)));
}

// Cancellation is passed on as such, so that callers don't present a stopped job as a failed one.
std::unexpected<JobError> failure(const MovieExportError& error)
{
    if (error.isCancellation())
        return std::unexpected(JobError::cancelled());
    return std::unexpected(JobError::failure(error));
}

std::unexpected<JobError> ffmpegFailure(int averror) { return failure(MovieExportError::ffmpeg(averror)); }

qint64 ticks(double seconds) { return qint64(std::llround(seconds * EditComposition::timescale)); }

// Scaling by 32767 on both sides keeps full scale symmetric: 1 becomes 32767 and -1 becomes
// -32767. Louder mixes are clipped instead of wrapping round.
int16_t toSample(float value) { return int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f)); }

// The tracks that sound in [start, start + duration), placed so the range starts at 0.
struct ChunkMix {
    EditComposition composition;
    EditAudioMix mix;
};

ChunkMix chunkMix(const MediaAsset& asset, const QList<MediaAsset::Track>& tracks, double start, double duration)
{
    const double assetDuration = asset.duration.value_or(0);
    const double end = start + duration;
    ChunkMix result;
    qint32 trackID = 0;
    for (const MediaAsset::Track& track : tracks) {
        // A track without a time range is taken to last for the whole asset.
        const MediaAsset::Track::TimeRange range = track.timeRange.value_or(MediaAsset::Track::TimeRange{0, assetDuration});
        // The overlap of track and chunk. For a chunk from 60 to 90 s and a track from 75 to 200 s
        // it is 75 to 90 s: read from 75 in the source, placed at 15 in the chunk, 15 s long.
        const double from = std::max(range.start, start);
        const double to = std::min(range.end(), end);
        if (!(to - from > WordTimestampTranscriber::leastTrackOverlap))
            continue;
        EditComposition::Track placed;
        // Counts only the tracks kept, from 1; the same ID ties the placed track to its mix
        // parameters below.
        placed.trackID = ++trackID;
        placed.mediaType = EditComposition::MediaType::audio;
        placed.path = asset.path;
        placed.streamIndex = track.streamIndex;
        placed.sourceStart = ticks(from);
        placed.sourceDuration = ticks(to - from);
        placed.outputStart = ticks(std::max(from - start, 0.0));
        // Equal source and output lengths keep the sound at its original speed.
        placed.outputDuration = placed.sourceDuration;
        result.composition.tracks << placed;
        // The end is that of the last sounding track, so it can fall short of the requested
        // duration.
        result.composition.end = std::max(result.composition.end, placed.outputEnd());
        result.mix.inputParameters << EditAudioMix::InputParameters{placed.trackID, 1};
    }
    return result;
}

// Mixes the chunk into the file at path, made empty and exclusively by the caller.
std::expected<void, JobError> writeChunk(const ChunkMix& chunk, const QString& path, const std::atomic<bool>& cancelled)
{
    // Opened before the muxer, so a mix that cannot be rendered leaves the chunk file untouched.
    auto renderer = EditAudioRenderer::open(chunk.composition, chunk.mix, EditAudioFormat{chunkSampleRate, 1});
    if (!renderer)
        return failure(renderer.error());

    AVFormatContext* raw = nullptr;
    if (const int result = avformat_alloc_output_context2(&raw, nullptr, "wav", nullptr); result < 0)
        return ffmpegFailure(result);
    // The closer frees the context; its file is opened below.
    FFmpeg::Output output(raw);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!stream)
        return failure(TranscriberError::Code::writerInputRefused);
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_AUDIO;
    parameters->codec_id = AV_CODEC_ID_PCM_S16LE;
    parameters->format = AV_SAMPLE_FMT_S16;
    parameters->sample_rate = chunkSampleRate;
    av_channel_layout_default(&parameters->ch_layout, 1);
    parameters->bits_per_coded_sample = 16;
    // Bytes per frame: one channel of two bytes.
    parameters->block_align = 2;
    parameters->bit_rate = int64_t(chunkSampleRate) * 16;
    // One tick is one sample frame, which lets the loop below use frame numbers directly as
    // timestamps.
    stream->time_base = AVRational{1, chunkSampleRate};
    if (const int result = avio_open(&output->pb, fileProtocolURL(path).constData(), AVIO_FLAG_WRITE); result < 0)
        return ffmpegFailure(result);
    if (const int result = avformat_write_header(output.get(), nullptr); result < 0)
        return ffmpegFailure(result);

    FFmpeg::Packet packet = FFmpeg::makePacket();
    if (!packet)
        return ffmpegFailure(AVERROR(ENOMEM));
    const qint64 end = (*renderer)->endFrame();
    for (qint64 first = 0; first < end; first += kBlockFrames) {
        if (cancelled)
            return std::unexpected(JobError::cancelled());
        // The last block may be shorter: if two and a half blocks are to be written, the third
        // holds half of kBlockFrames.
        const qint64 count = std::min(kBlockFrames, end - first);
        auto pcm = (*renderer)->render(first, count);
        if (!pcm)
            return failure(pcm.error());
        if (const int result = av_new_packet(packet.get(), int(count * 2)); result < 0)
            return ffmpegFailure(result);
        auto* samples = reinterpret_cast<uint8_t*>(packet->data);
        for (qint64 i = 0; i < count; ++i) {
            // Little-endian whatever the machine.
            const auto value = uint16_t(toSample((*pcm)[size_t(i)]));
            samples[2 * i] = uint8_t(value & 0xff);
            samples[2 * i + 1] = uint8_t(value >> 8);
        }
        packet->pts = packet->dts = first;
        packet->duration = count;
        packet->stream_index = stream->index;
        const int written = av_write_frame(output.get(), packet.get());
        // av_write_frame leaves the packet's buffer with the caller. It is released before the
        // result is checked, so the packet is free for the next block.
        av_packet_unref(packet.get());
        if (written < 0)
            return ffmpegFailure(written);
    }
    // Catches a request made during the last block, which the check at the top of the loop would
    // not see.
    if (cancelled)
        return std::unexpected(JobError::cancelled());
    // The WAV header is written before the length is known; the trailer goes back and fills in the
    // sizes.
    if (const int result = av_write_trailer(output.get()); result < 0)
        return ffmpegFailure(result);
    // Closed here and not left to the closer, because closing flushes the remaining bytes and only
    // this call can report that they failed to reach the disk. It also resets pb to null.
    if (const int result = avio_closep(&output->pb); result < 0)
        return ffmpegFailure(result);
    if (!QFileInfo(path).isFile())
        return failure(TranscriberError::Code::chunkNotFinalized);
    return {};
}

// A new name in the private folder, taken with an exclusive create so no
// other file is ever written through.
std::expected<QString, JobError> createChunkFile()
{
    const auto folder = PrivateFolder::path();
    if (!folder)
        return std::unexpected(JobError::systemFailure(folder.error()));
    for (;;) {
        const QString path = *folder + QStringLiteral("/brimora-speech-chunk-") + uuidText(QUuid::createUuid())
                             + QStringLiteral(".wav");
        // O_EXCL makes the call fail if the name exists, even as a symbolic link, and mode 0600
        // limits the file to its owner. The descriptor is closed at once: the empty file holds the
        // name until writeChunk opens it by path.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a name already taken is worth another try with a new UUID; other errors would
        // repeat for ever.
        if (errno != EEXIST)
            return ffmpegFailure(AVERROR(errno));
    }
}

} // namespace

std::expected<std::optional<QString>, JobError> WordTimestampTranscriber::exportMixedMonoPCMChunk(
    const MediaAsset& asset, const QList<MediaAsset::Track>& tracks, double start, double duration,
    std::stop_token stop)
{
    const ChunkMix chunk = chunkMix(asset, tracks, start, duration);
    // No track sounds in this range. That is an empty result, not an error, and it is settled
    // before a file is created.
    if (chunk.composition.tracks.isEmpty())
        return std::nullopt;
    auto path = createChunkFile();
    if (!path)
        return std::unexpected(path.error());

    // The copy runs on a thread of its own and looks at the flag before each block.
    std::atomic<bool> cancelled = false;
    // If stop was already requested, the callback runs right here, so the flag is set before the
    // thread starts. It is declared after the flag and so destroyed first; a late callback cannot
    // touch a dead variable.
    std::stop_callback onCancel(stop, [&cancelled] { cancelled = true; });
    std::expected<void, JobError> written;
    std::thread copy([&] { written = writeChunk(chunk, *path, cancelled); });
    // The thread uses this function's locals by reference, so it must be joined before any return.
    // The join also makes written readable here.
    copy.join();
    if (!written) {
        // A failed or cancelled export removes its partial file; after success the file stays and
        // the caller has its path.
        QFile::remove(*path);
        return std::unexpected(written.error());
    }
    return *path;
}

std::expected<std::vector<int16_t>, JobError> readSpeechSamples(const QString& path, std::stop_token stop)
{
    MovieSourceOptions options;
    options.acceptAudioFiles = true;
    auto source = openMovieSource(path, options);
    if (!source)
        return failure(source.error());
    AVFormatContext* input = source->get();
    const int stream = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0)
        return failure(TranscriberError::Code::noAudioTrack);
    // Packets of the other streams are dropped by the demuxer, so video in the file is not passed
    // on for nothing.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (int(i) != stream)
            input->streams[i]->discard = AVDISCARD_ALL;
    }
    auto decoder = openDecoder(input->streams[stream]);
    if (!decoder)
        return ffmpegFailure(decoder.error());
    FFmpeg::Packet packet = FFmpeg::makePacket();
    FFmpeg::Frame frame = FFmpeg::makeFrame();
    if (!packet || !frame)
        return ffmpegFailure(AVERROR(ENOMEM));

    const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    FrameResampler resampler;
    std::vector<int16_t> samples;
    // Converts what came in (nothing: what the resampler still holds) onto the end.
    const auto convert = [&](const uint8_t** planes, int count) {
        // An upper bound on the output, including what the resampler has buffered. The vector
        // grows by it and is then cut to what was made: 1000 samples with room for 520 and 512
        // made end at 1512. After an error it returns to its old length.
        const int room = swr_get_out_samples(resampler.get(), count);
        if (room < 0)
            return room;
        const size_t had = samples.size();
        samples.resize(had + size_t(room));
        auto* out = reinterpret_cast<uint8_t*>(samples.data() + had);
        const int made = swr_convert(resampler.get(), &out, room, planes, count);
        samples.resize(had + size_t(std::max(made, 0)));
        return made;
    };
    bool drained = false;
    while (receiveDecoded(input, stream, decoder->get(), packet.get(), frame.get(), drained)) {
        if (stop.stop_requested())
            return std::unexpected(JobError::cancelled());
        int result = 0;
        // Needed for the first frame and when the decoded format changes midway. The old resampler
        // is emptied first, or the samples it still holds would be lost at the change.
        if (resampler.needsStart(frame.get())) {
            if (resampler)
                result = convert(nullptr, 0);
            if (result >= 0)
                result = resampler.start(frame.get(), mono, AV_SAMPLE_FMT_S16, chunkSampleRate);
        }
        if (result >= 0)
            result = convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        // Released before the error check, so the frame is given back on both paths.
        av_frame_unref(frame.get());
        if (result < 0)
            return ffmpegFailure(result);
    }
    // The resampler's filter holds back a few samples, which this last call fetches. If no frame
    // was decoded there is no resampler, and the result is an empty vector, not an error.
    if (resampler) {
        if (const int result = convert(nullptr, 0); result < 0)
            return ffmpegFailure(result);
    }
    return samples;
}
