#include "framework/movie/AnimatedGifWriter.h"

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieLane.h"
#include "framework/movie/MovieSource.h"
#include "services/futures/WaitingWork.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include <QFile>
#include <QFuture>
#include <QThread>

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace {

std::unexpected<MovieExportError> failed(int averror) { return std::unexpected(MovieExportError::ffmpeg(averror)); }

// Times in centiseconds, the GIF's own clock.
constexpr AVRational kCentiseconds{1, 100};

} // namespace

// Pictures' palettes and quantisation in a graph that one thread at a time
// drives: palettegen in single-frame mode gives each picture a palette from its
// own colours and paletteuse maps it onto that palette at once, so no picture
// depends on another and several graphs quantise side by side while the caller
// decodes the next pictures. Made for one input size and format.
struct GifQuantiser {
    FFmpeg::FilterGraph graph;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    QSize input;
    int format = -1;

    int start(const AVFrame* picture, QSize size)
    {
        graph.reset(avfilter_graph_alloc());
        if (!graph)
            return AVERROR(ENOMEM);
        // The pictures run in parallel, so the graph needs no slice threads of its own.
        graph->nb_threads = 1;
        const QByteArray arguments = QByteArrayLiteral("video_size=") + QByteArray::number(picture->width) + 'x'
                                     + QByteArray::number(picture->height) + ":pix_fmt="
                                     + QByteArray::number(picture->format) + ":time_base=1/100:pixel_aspect=1/1";
        int result = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", arguments.constData(),
                                                  nullptr, graph.get());
        if (result >= 0)
            result = avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                                  graph.get());
        if (result < 0)
            return result;
        const QByteArray chain = QByteArrayLiteral("scale=") + QByteArray::number(size.width()) + ':'
                                 + QByteArray::number(size.height())
                                 + ":flags=lanczos,split[a][b];[a]palettegen=stats_mode=single[p];"
                                   "[b][p]paletteuse=new=1:dither=sierra2_4a";
        if ((result = linkFilterChain(graph.get(), source, sink, chain)) < 0)
            return result;
        input = QSize(picture->width, picture->height);
        format = picture->format;
        return 0;
    }

    bool takes(const AVFrame* picture) const
    {
        return graph && input == QSize(picture->width, picture->height) && format == picture->format;
    }

    // The quantised picture, or an AVERROR code.
    struct Result {
        std::vector<FFmpeg::Frame> frames;
        int error = 0;
    };
    // Takes the picture's data.
    Result run(AVFrame* picture)
    {
        Result out;
        if ((out.error = av_buffersrc_add_frame(source, picture)) < 0)
            return out;
        for (;;) {
            FFmpeg::Frame frame = FFmpeg::makeFrame();
            if (!frame) {
                out.error = AVERROR(ENOMEM);
                break;
            }
            const int result = av_buffersink_get_frame(sink, frame.get());
            if (result == AVERROR_EOF || result == AVERROR(EAGAIN))
                break;
            if (result < 0) {
                out.error = result;
                break;
            }
            out.frames.push_back(std::move(frame));
        }
        return out;
    }
};

// The quantisers not at work; each is driven by one thread at a time.
class GifQuantisers {
public:
    std::shared_ptr<GifQuantiser> take(const AVFrame* picture, QSize size)
    {
        {
            std::lock_guard locker(lock_);
            const auto found = std::ranges::find_if(idle_, [picture](const auto& q) { return q->takes(picture); });
            if (found != idle_.end()) {
                auto taken = std::move(*found);
                idle_.erase(found);
                return taken;
            }
        }
        auto made = std::make_shared<GifQuantiser>();
        return made->start(picture, size) < 0 ? nullptr : made;
    }

    void giveBack(std::shared_ptr<GifQuantiser> quantiser)
    {
        std::lock_guard locker(lock_);
        idle_.push_back(std::move(quantiser));
    }

private:
    std::mutex lock_;
    std::vector<std::shared_ptr<GifQuantiser>> idle_;
};

struct AnimatedGifWriter::Handles {
    FFmpeg::Output output;
    FFmpeg::Codec encoder;
    AVStream* stream = nullptr;
    QSize size;
    FFmpeg::Frame picture = FFmpeg::makeFrame();
    FFmpeg::Packet packet = FFmpeg::makePacket();

    std::shared_ptr<GifQuantisers> quantisers = std::make_shared<GifQuantisers>();
    // Pictures being quantised, oldest first; they are encoded in this order.
    std::deque<QFuture<GifQuantiser::Result>> pending;
    // Enough in flight to keep every core quantising while the caller decodes.
    const size_t inFlight = size_t(std::max(QThread::idealThreadCount(), 2));

    ~Handles() { waitForPending(); }

    void waitForPending()
    {
        for (auto& future : pending)
            future.waitForFinished();
        pending.clear();
    }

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

    // Encodes the oldest picture once it is quantised.
    int encodeOldest()
    {
        GifQuantiser::Result quantised = pending.front().takeResult();
        pending.pop_front();
        if (quantised.error < 0)
            return quantised.error;
        for (const FFmpeg::Frame& frame : quantised.frames) {
            int result = avcodec_send_frame(encoder.get(), frame.get());
            if (result < 0 || (result = receivePackets()) < 0)
                return result;
        }
        return 0;
    }

    int encodePending()
    {
        int result = 0;
        while (!pending.empty() && result >= 0)
            result = encodeOldest();
        waitForPending(); // what a failure left behind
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
    if (!h.picture || !h.packet)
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
    // A picture of another size or form gets a graph of its own.
    std::shared_ptr<GifQuantiser> quantiser = h.quantisers->take(h.picture.get(), h.size);
    FFmpeg::Frame copy = FFmpeg::makeFrame();
    if (!quantiser || !copy || av_frame_ref(copy.get(), h.picture.get()) < 0)
        return false; // this picture only
    h.pending.push_back(runComputing([quantisers = h.quantisers, quantiser, copy = std::shared_ptr<AVFrame>(
                                          copy.release(), FFmpeg::FrameCloser())]() mutable {
        GifQuantiser::Result result = quantiser->run(copy.get());
        copy.reset();
        quantisers->giveBack(std::move(quantiser));
        return result;
    }));
    while (h.pending.size() >= h.inFlight) {
        if (const int result = h.encodeOldest(); result < 0) {
            h.waitForPending();
            return failed(result);
        }
    }
    ++frameCount_;
    return true;
}

std::expected<void, MovieExportError> AnimatedGifWriter::finish(int lastDelay)
{
    Handles& h = *handles_;
    int result = h.encodePending();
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
