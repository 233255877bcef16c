#include "framework/movie/MovieExportRun.h"

#include "framework/movie/MovieLane.h"
#include "framework/movie/MovieSource.h"

#include <cmath>
#include <vector>

namespace {

MovieExportRunEnd failure(int averror) { return {MovieExportStatus::failed, MovieExportError::ffmpeg(averror)}; }
MovieExportRunEnd failure(MovieExportError error) { return {MovieExportStatus::failed, std::move(error)}; }

} // namespace

MovieExportRunEnd runMovieExport(const MovieExportRequest& request, const QString& outputPath,
                                 const std::function<bool()>& isCancelled,
                                 const std::function<void(double)>& progress)
{
    auto source = openMovieSource(request.sourcePath);
    if (!source)
        return failure(source.error());
    AVFormatContext* input = source->get();

    AVFormatContext* rawOutput = nullptr;
    int result = avformat_alloc_output_context2(&rawOutput, nullptr, muxerName(request.fileType), nullptr);
    if (result < 0)
        return failure(result);
    FFmpeg::Output output(rawOutput);

    const int64_t movieStart = input->start_time == AV_NOPTS_VALUE ? 0 : input->start_time;
    const int64_t movieEnd = input->duration == AV_NOPTS_VALUE ? INT64_MAX : movieStart + input->duration;
    MovieLaneContext context;
    context.output = rawOutput;
    context.rangeStart = movieStart;
    if (const auto& range = request.timeRange) {
        context.rangeStart = movieStart + movieMicroseconds(range->start);
        context.rangeEnd = std::min(movieEnd, context.rangeStart + movieMicroseconds(range->duration));
        if (context.rangeEnd <= context.rangeStart)
            return {MovieExportStatus::failed, std::nullopt}; // nothing to write
    }

    const std::optional<MovieEncoding> encoding = movieEncoding(request.preset);
    std::vector<std::unique_ptr<MovieLane>> lanes(input->nb_streams);
    bool anyLane = false;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* in = input->streams[i];
        if (!isExportedStream(in))
            continue;
        AVStream* out = avformat_new_stream(rawOutput, nullptr);
        if (!out)
            return failure(AVERROR(ENOMEM));
        describeOutputStream(in, out, !request.metadata.has_value());
        std::expected<std::unique_ptr<MovieLane>, int> lane = std::unexpected(AVERROR_BUG);
        if (!encoding)
            lane = makeCopyLane(context, in, out);
        else if (in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            lane = makeVideoLane(context, input, in, out, *encoding);
        else
            lane = makeAudioLane(context, in, out, *encoding);
        if (!lane)
            return failure(lane.error());
        lanes[i] = std::move(*lane);
        anyLane = true;
    }
    if (!anyLane)
        return failure(MovieExportError::notAMovie());

    if (request.metadata) {
        for (const MovieMetadataItem& item : *request.metadata)
            av_dict_set(&rawOutput->metadata, item.key.toUtf8().constData(), item.value.toUtf8().constData(), 0);
        // No writer tag either: the movie carries exactly the entries asked for.
        rawOutput->flags |= AVFMT_FLAG_BITEXACT;
    } else {
        av_dict_copy(&rawOutput->metadata, input->metadata, 0);
    }

    if ((result = openOutputFile(rawOutput, outputPath)) < 0)
        return failure(result);
    {
        FFmpeg::Options options;
        if (request.optimizeForNetworkUse)
            options.set("movflags", "+faststart");
        if ((result = avformat_write_header(rawOutput, options.get())) < 0)
            return failure(result);
    }

    // From the keyframe at or before the range start; the lanes drop what lies outside.
    if (context.rangeStart > movieStart)
        av_seek_frame(input, -1, context.rangeStart, AVSEEK_FLAG_BACKWARD);

    const int64_t span = context.rangeEnd != INT64_MAX ? context.rangeEnd - context.rangeStart
                         : movieEnd != INT64_MAX      ? movieEnd - context.rangeStart
                                                      : 0;
    FFmpeg::Packet packet = FFmpeg::makePacket();
    while ((result = av_read_frame(input, packet.get())) >= 0) {
        if (isCancelled())
            return {MovieExportStatus::cancelled, std::nullopt};
        const int index = packet->stream_index;
        if (index >= 0 && index < int(lanes.size()) && lanes[index] && !lanes[index]->isDone()) {
            const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            if ((result = lanes[index]->send(packet.get())) < 0)
                return failure(result);
            if (span > 0 && ts != AV_NOPTS_VALUE) {
                const int64_t at = av_rescale_q(ts, input->streams[index]->time_base, AV_TIME_BASE_Q);
                progress(std::clamp(double(at - context.rangeStart) / double(span), 0.0, 1.0));
            }
        }
        av_packet_unref(packet.get());
        if (std::ranges::all_of(lanes, [](const auto& lane) { return !lane || lane->isDone(); }))
            break;
    }
    if (result < 0 && result != AVERROR_EOF)
        return failure(result);
    for (const auto& lane : lanes) {
        if (lane && (result = lane->send(nullptr)) < 0)
            return failure(result);
    }
    if (isCancelled())
        return {MovieExportStatus::cancelled, std::nullopt};
    if (context.packetsWritten == 0)
        return {MovieExportStatus::failed, std::nullopt};
    if ((result = av_write_trailer(rawOutput)) < 0)
        return failure(result);
    // Closing flushes the last bytes: a full disk shows up here.
    if ((result = avio_closep(&rawOutput->pb)) < 0)
        return failure(result);
    progress(1.0);
    return {MovieExportStatus::completed, std::nullopt};
}
