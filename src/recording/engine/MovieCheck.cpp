#include "recording/engine/MovieCheck.h"

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieSource.h"

#include <algorithm>

namespace {

// Packets read while looking for the first decodable picture; a movie that
// shows none this far in does not play.
constexpr int kMaxPacketsToFirstPicture = 600;

bool decodesAPicture(AVFormatContext* input, int streamIndex)
{
    const AVStream* stream = input->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return false;
    FFmpeg::Codec decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return false;
    FFmpeg::Packet packet = FFmpeg::makePacket();
    FFmpeg::Frame frame = FFmpeg::makeFrame();
    for (int read = 0; read < kMaxPacketsToFirstPicture; ++read) {
        const int result = av_read_frame(input, packet.get());
        const bool atEnd = result < 0;
        if (!atEnd && packet->stream_index != streamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        // At the end, an empty packet drains what the decoder holds.
        avcodec_send_packet(decoder.get(), atEnd ? nullptr : packet.get());
        av_packet_unref(packet.get());
        if (avcodec_receive_frame(decoder.get(), frame.get()) == 0)
            return true;
        if (atEnd)
            return false;
    }
    return false;
}

// The latest end of any packet, measured from the container's start.
std::optional<double> lastPacketEnd(AVFormatContext* input)
{
    if (av_seek_frame(input, -1, 0, AVSEEK_FLAG_BACKWARD) < 0)
        return std::nullopt;
    const double start = input->start_time != AV_NOPTS_VALUE ? double(input->start_time) / AV_TIME_BASE : 0.0;
    std::optional<double> end;
    FFmpeg::Packet packet = FFmpeg::makePacket();
    while (av_read_frame(input, packet.get()) >= 0) {
        const AVStream* stream = input->streams[packet->stream_index];
        if (packet->pts != AV_NOPTS_VALUE) {
            const double at = double(packet->pts + std::max<int64_t>(packet->duration, 0)) * av_q2d(stream->time_base);
            end = std::max(end.value_or(at), at);
        }
        av_packet_unref(packet.get());
    }
    if (!end)
        return std::nullopt;
    return std::max(0.0, *end - start);
}

} // namespace

MovieCheck checkMovie(const QString& path)
{
    MovieCheck check;
    std::expected<FFmpeg::Input, MovieExportError> input = openMovieSource(path);
    if (!input)
        return check;
    AVFormatContext* context = input->get();
    const int video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0 && !(context->streams[video]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        check.isPlayable = decodesAPicture(context, video);
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        check.duration = double(context->duration) / AV_TIME_BASE;
    else
        check.duration = lastPacketEnd(context);
    return check;
}
