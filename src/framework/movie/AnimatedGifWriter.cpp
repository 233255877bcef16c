#include "framework/movie/AnimatedGifWriter.h"

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieLane.h"
#include "framework/movie/MovieSource.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include <QFile>

namespace {

std::unexpected<MovieExportError> failed(int averror) { return std::unexpected(MovieExportError::ffmpeg(averror)); }

// Times in centiseconds, the GIF's own clock.
constexpr AVRational kCentiseconds{1, 100};

} // namespace

struct AnimatedGifWriter::Handles {
    FFmpeg::Output output;
    FFmpeg::Codec encoder;
    AVStream* stream = nullptr;
    QSize size;
    FFmpeg::Frame picture = FFmpeg::makeFrame();
    FFmpeg::Frame converted = FFmpeg::makeFrame();
    FFmpeg::Packet packet = FFmpeg::makePacket();

    // One graph for the whole GIF: palettegen in single-frame mode gives each
    // picture a palette of its own as it passes, and paletteuse takes the new one
    // for each picture. Made for the first picture's size and format.
    FFmpeg::FilterGraph graph;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    QSize graphInput;
    int graphFormat = -1;

    // The muxer holds each frame back until the next one's start gives its delay.
    int receivePackets()
    {
        for (;;) {
            int result = avcodec_receive_packet(encoder.get(), packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return 0;
            if (result < 0)
                return result;
            packet->stream_index = stream->index;
            av_packet_rescale_ts(packet.get(), kCentiseconds, stream->time_base);
            if ((result = av_interleaved_write_frame(output.get(), packet.get())) < 0)
                return result;
        }
    }

    int startGraph(const AVFrame* frame)
    {
        graph.reset(avfilter_graph_alloc());
        if (!graph)
            return AVERROR(ENOMEM);
        const QByteArray arguments = QByteArrayLiteral("video_size=") + QByteArray::number(frame->width) + 'x'
                                     + QByteArray::number(frame->height) + ":pix_fmt="
                                     + QByteArray::number(frame->format) + ":time_base=1/100:pixel_aspect=1/1";
        int result = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", arguments.constData(),
                                                  nullptr, graph.get());
        if (result >= 0)
            result = avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                                  graph.get());
        if (result < 0)
            return result;
        const QByteArray chain = QByteArrayLiteral("scale=") + QByteArray::number(size.width()) + ':'
                                 + QByteArray::number(size.height())
                                 + ":flags=lanczos,split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=0[p];"
                                   "[b][p]paletteuse=new=1:dither=sierra2_4a";
        if ((result = linkFilterChain(graph.get(), source, sink, chain)) < 0)
            return result;
        graphInput = QSize(frame->width, frame->height);
        graphFormat = frame->format;
        return 0;
    }

    // Encodes every quantised picture the graph has ready.
    int drainGraph()
    {
        for (;;) {
            av_frame_unref(converted.get());
            int result = av_buffersink_get_frame(sink, converted.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return 0;
            if (result < 0 || (result = avcodec_send_frame(encoder.get(), converted.get())) < 0
                || (result = receivePackets()) < 0)
                return result;
        }
    }

    // Ends the graph's stream and encodes what it still holds.
    int closeGraph()
    {
        if (!graph)
            return 0;
        int result = av_buffersrc_write_frame(source, nullptr);
        if (result >= 0)
            result = drainGraph();
        graph.reset();
        source = sink = nullptr;
        return result;
    }
};

AnimatedGifWriter::AnimatedGifWriter() : handles_(std::make_unique<Handles>()) {}
AnimatedGifWriter::~AnimatedGifWriter() = default;

std::expected<std::unique_ptr<AnimatedGifWriter>, MovieExportError> AnimatedGifWriter::open(const QString& path,
                                                                                             QSize size)
{
    if (size.isEmpty())
        return failed(AVERROR(EINVAL));
    std::unique_ptr<AnimatedGifWriter> writer(new AnimatedGifWriter);
    Handles& h = *writer->handles_;
    h.size = size;
    if (!h.picture || !h.converted || !h.packet)
        return failed(AVERROR(ENOMEM));
    AVFormatContext* raw = nullptr;
    int result = avformat_alloc_output_context2(&raw, nullptr, "gif", nullptr);
    if (result < 0)
        return failed(result);
    h.output.reset(raw);

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
    if (!codec)
        return failed(AVERROR_ENCODER_NOT_FOUND);
    h.encoder.reset(avcodec_alloc_context3(codec));
    if (!h.encoder)
        return failed(AVERROR(ENOMEM));
    h.encoder->width = size.width();
    h.encoder->height = size.height();
    h.encoder->pix_fmt = AV_PIX_FMT_PAL8;
    h.encoder->time_base = kCentiseconds;
    quietFFmpegLogging();
    if ((result = avcodec_open2(h.encoder.get(), codec, nullptr)) < 0)
        return failed(result);
    h.stream = avformat_new_stream(raw, nullptr);
    if (!h.stream)
        return failed(AVERROR(ENOMEM));
    if ((result = avcodec_parameters_from_context(h.stream->codecpar, h.encoder.get())) < 0)
        return failed(result);
    h.stream->time_base = kCentiseconds;

    const QByteArray url = fileProtocolURL(path);
    FFmpeg::Options ioOptions;
    ioOptions.set("protocol_whitelist", "file");
    if ((result = avio_open2(&raw->pb, url.constData(), AVIO_FLAG_WRITE, nullptr, ioOptions.get())) < 0)
        return failed(result);
    FFmpeg::Options options;
    options.set("loop", "0"); // forever
    if ((result = avformat_write_header(raw, options.get())) < 0)
        return failed(result);
    return writer;
}

std::expected<bool, MovieExportError> AnimatedGifWriter::add(const QImage& frame, qint64 startCentiseconds)
{
    Handles& h = *handles_;
    QImage image = frame;
    // Premultiplied is taken as it is: what little is see-through shows over black.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32
        && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    // Wrapped, not copied: the graph's source copies what it takes.
    h.picture->format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
    h.picture->width = image.width();
    h.picture->height = image.height();
    h.picture->data[0] = const_cast<uint8_t*>(image.constBits());
    h.picture->linesize[0] = int(image.bytesPerLine());
    h.picture->pts = startCentiseconds;
    int result = 0;
    // A picture of another size or form gets a graph of its own.
    if (h.graph && (h.graphInput != image.size() || h.graphFormat != h.picture->format))
        result = h.closeGraph();
    if (result < 0)
        return failed(result);
    if (!h.graph && h.startGraph(h.picture.get()) < 0) {
        h.graph.reset();
        return false; // this picture only
    }
    if (av_buffersrc_write_frame(h.source, h.picture.get()) < 0)
        return false; // this picture only
    if ((result = h.drainGraph()) < 0)
        return failed(result);
    ++frameCount_;
    return true;
}

std::expected<void, MovieExportError> AnimatedGifWriter::finish(int lastDelay)
{
    Handles& h = *handles_;
    int result = h.closeGraph();
    if (result < 0)
        return failed(result);
    result = avcodec_send_frame(h.encoder.get(), nullptr);
    if (result < 0 || (result = h.receivePackets()) < 0)
        return failed(result);
    if (frameCount_ == 0)
        return failed(AVERROR(EINVAL)); // a GIF needs a picture
    av_opt_set_int(h.output->priv_data, "final_delay", std::max(lastDelay, 1), 0);
    if ((result = av_write_trailer(h.output.get())) < 0 || (result = avio_closep(&h.output->pb)) < 0)
        return failed(result);
    return {};
}
