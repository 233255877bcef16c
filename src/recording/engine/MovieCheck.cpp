/*
 * Finds out whether a movie file plays, by decoding one picture, and how long it lasts. checkMovie
 * opens the file and hands the open context to decodesAPicture, which moves its read position. The
 * length therefore comes from the container where possible, and otherwise from packets read after
 * a seek back to the start.
 */
#include "recording/engine/MovieCheck.h"

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieSource.h"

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
        // Packets of other streams are skipped but still count towards the limit.
        if (!atEnd && packet->stream_index != streamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        // At the end, an empty packet drains what the decoder holds.
        avcodec_send_packet(decoder.get(), atEnd ? nullptr : packet.get());
        av_packet_unref(packet.get());
        // A decoder that wants more input gives no frame yet, and the loop feeds it the next
        // packet.
        if (avcodec_receive_frame(decoder.get(), frame.get()) == 0)
            return true;
        if (atEnd)
            return false;
    }
    return false;
}

} // namespace

MovieCheck checkMovie(const QString& path)
{
    // A file that does not open returns this as it is: not playable, no duration.
    MovieCheck check;
    std::expected<FFmpeg::Input, MovieExportError> input = openMovieSource(path);
    if (!input)
        return check;
    AVFormatContext* context = input->get();
    const int video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A cover image is stored as a video stream too, but does not make a file a movie.
    if (video >= 0 && !(context->streams[video]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        check.isPlayable = decodesAPicture(context, video);
    // Known in microseconds, so 2,500,000 gives 2.5 s. The length is reported even if no picture
    // decoded.
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        check.duration = double(context->duration) / AV_TIME_BASE;
    else if (av_seek_frame(context, -1, 0, AVSEEK_FLAG_BACKWARD) >= 0) // the picture check read some packets
        check.duration = lastPacketEnd(context);
    return check;
}
