#include "framework/movie/MovieLane.h"
#include "framework/movie/MovieSource.h"
#include "framework/movie/X265Encoders.h"
#include "platform/Logging.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <QByteArray>

#include <array>
#include <cstring>
#include <utility>

#include <expected>

namespace {

// A picture's buffer of its own, with the bytes no pixel fills set to zero: the
// rest of each row and the rows FFmpeg adds below. The scaler and libx264 read
// whole blocks of a row, so a small picture would hand them memory never written.
int allocatePicture(AVFrame* frame)
{
    if (const int made = av_frame_get_buffer(frame, 0); made < 0)
        return made;
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (!descriptor || !frame->buf[0])
        return 0;
    uint8_t* const end = frame->buf[0]->data + frame->buf[0]->size;
    const int planes = av_pix_fmt_count_planes(format);
    for (int plane = 0; plane < planes; ++plane) {
        uint8_t* const data = frame->data[plane];
        const ptrdiff_t stride = frame->linesize[plane];
        const int rowBytes = av_image_get_linesize(format, frame->width, plane);
        const bool chroma = (plane == 1 || plane == 2) && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB);
        const int rows = chroma ? AV_CEIL_RSHIFT(frame->height, descriptor->log2_chroma_h) : frame->height;
        if (!data || rowBytes < 0 || stride < rowBytes)
            continue;
        for (int row = 0; row < rows; ++row)
            std::memset(data + row * stride + rowBytes, 0, size_t(stride - rowBytes));
        // Below the last row: up to where the next plane starts, or the buffer ends.
        uint8_t* next = end;
        for (int other = 0; other < planes; ++other)
            if (frame->data[other] > data && frame->data[other] < next)
                next = frame->data[other];
        if (uint8_t* const below = data + rows * stride; below < next)
            std::memset(below, 0, size_t(next - below));
    }
    return 0;
}

class VideoLane final : public TranscodeLane {
public:
    VideoLane(MovieLaneContext& context, AVRational inputTimeBase, AVStream* out, FFmpeg::Codec decoder,
              FFmpeg::Codec encoder)
        : TranscodeLane(context, inputTimeBase, out, std::move(decoder), std::move(encoder))
    {
    }

private:
    int take(const AVFrame* frame) override
    {
        const int64_t at = frameTime(frame);
        if (at != AV_NOPTS_VALUE) {
            if (at < context_.rangeStart)
                return 0;
            if (at >= context_.rangeEnd) {
                done_ = true;
                return 0;
            }
        }
        std::expected<FFmpeg::Frame, int> picture = matchesEncoder(frame) ? passedOn(frame) : converted(frame);
        if (!picture)
            return picture.error();
        FFmpeg::Frame& scaled = *picture;

        // Rounded down: a range that starts between two frames starts with the first one kept.
        int64_t pts = at == AV_NOPTS_VALUE
                          ? lastPts_ + 1
                          : av_rescale_q_rnd(at - context_.rangeStart, AV_TIME_BASE_Q, encoder_->time_base,
                                             AVRounding(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX));
        // Frames closer together than the encoder's clock would collide: keep them in order.
        if (lastPts_ != AV_NOPTS_VALUE && pts <= lastPts_)
            pts = lastPts_ + 1;
        lastPts_ = pts;
        scaled->pts = pts;
        if (const int result = avcodec_send_frame(encoder_.get(), scaled.get()); result < 0)
            return result;
        return receivePackets();
    }

    // A decoded picture already of the encoder's size and form: a scale would only copy it.
    bool matchesEncoder(const AVFrame* frame) const
    {
        return frame->buf[0] && frame->width == encoder_->width && frame->height == encoder_->height
               && frame->format == encoder_->pix_fmt;
    }

    // The decoded picture itself, referenced: the decoder does not reuse a buffer
    // the encoder still holds. Only its pixels go on, as a converted picture's do:
    // the source's frame type and side data are the decoder's, not wishes for the encoder.
    static std::expected<FFmpeg::Frame, int> passedOn(const AVFrame* frame)
    {
        FFmpeg::Frame picture = FFmpeg::makeFrame();
        if (!picture)
            return std::unexpected(AVERROR(ENOMEM));
        picture->format = frame->format;
        picture->width = frame->width;
        picture->height = frame->height;
        for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
            picture->data[i] = frame->data[i];
            picture->linesize[i] = frame->linesize[i];
            if (frame->buf[i] && !(picture->buf[i] = av_buffer_ref(frame->buf[i])))
                return std::unexpected(AVERROR(ENOMEM));
        }
        picture->extended_data = picture->data;
        return picture;
    }

    // The picture scaled and converted to the encoder's size and form, into a fresh
    // frame each time: the encoder may keep the last ones it was given.
    std::expected<FFmpeg::Frame, int> converted(const AVFrame* frame)
    {
        FFmpeg::Frame scaled = FFmpeg::makeFrame();
        if (!scaled)
            return std::unexpected(AVERROR(ENOMEM));
        SwsContext* scaler = scalerFor(frame);
        if (!scaler)
            return std::unexpected(AVERROR(EINVAL));
        // The scaler reads rows in whole blocks, past the end of a small picture's
        // last row: pixels wrapped from elsewhere (a drawn canvas) are copied into
        // a buffer with FFmpeg's padding first. Decoded frames have it already.
        FFmpeg::Frame padded;
        if (!frame->buf[0]) {
            padded = FFmpeg::makeFrame();
            if (!padded)
                return std::unexpected(AVERROR(ENOMEM));
            padded->format = frame->format;
            padded->width = frame->width;
            padded->height = frame->height;
            if (const int made = allocatePicture(padded.get()); made < 0)
                return std::unexpected(made);
            if (const int copied = av_frame_copy(padded.get(), frame); copied < 0)
                return std::unexpected(copied);
        }
        const AVFrame* source = padded ? padded.get() : frame;
        scaled->format = encoder_->pix_fmt;
        scaled->width = encoder_->width;
        scaled->height = encoder_->height;
        if (const int made = allocatePicture(scaled.get()); made < 0)
            return std::unexpected(made);
        if (const int done = sws_scale_frame(scaler, scaled.get(), source); done < 0)
            return std::unexpected(done);
        return scaled;
    }

    // The scaler for pictures of this size and form, made again only when they
    // change. It converts bands of rows on several threads: on a drawn canvas the
    // conversion is most of the work of the thread the encoder is fed from.
    SwsContext* scalerFor(const AVFrame* frame)
    {
        const std::array<int, 3> key{frame->width, frame->height, frame->format};
        if (scaler_ && key == scalerKey_)
            return scaler_.get();
        scaler_.reset(sws_alloc_context());
        SwsContext* scaler = scaler_.get();
        if (!scaler)
            return nullptr;
        const std::pair<const char*, int64_t> options[] = {
            {"srcw", frame->width},       {"srch", frame->height},       {"src_format", frame->format},
            {"dstw", encoder_->width},    {"dsth", encoder_->height},    {"dst_format", encoder_->pix_fmt},
            {"sws_flags", SWS_BICUBIC},   {"threads", 0}, // one thread a core
        };
        for (const auto& [name, value] : options) {
            if (av_opt_set_int(scaler, name, value, 0) < 0) {
                scaler_.reset();
                return nullptr;
            }
        }
        if (sws_init_context(scaler, nullptr, nullptr) < 0) {
            scaler_.reset();
            return nullptr;
        }
        if (isRGB(frame->format) && encoder_->colorspace == AVCOL_SPC_BT709) {
            // Drawn pictures are full-range RGB; the movie says BT.709, so convert by it.
            const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
            sws_setColorspaceDetails(scaler, coefficients, 1, coefficients,
                                     encoder_->color_range == AVCOL_RANGE_JPEG, 0, 1 << 16, 1 << 16);
        }
        scalerKey_ = key;
        return scaler;
    }

    static bool isRGB(int format)
    {
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
        return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_RGB);
    }

    FFmpeg::Scaler scaler_;
    std::array<int, 3> scalerKey_{}; // width, height and format scaler_ was made for
    int64_t lastPts_ = AV_NOPTS_VALUE;
};

// The picture an encoder is set up for.
struct VideoLaneInput {
    QSize size;
    AVRational sampleAspectRatio{0, 1};
    AVColorRange colorRange = AVCOL_RANGE_UNSPECIFIED;
    AVColorPrimaries colorPrimaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic colorTransfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace colorSpace = AVCOL_SPC_UNSPECIFIED;
    AVRational frameRate{0, 1};
    AVRational timeBase{1, AV_TIME_BASE};
};

std::expected<std::unique_ptr<VideoLane>, int> openVideoLane(MovieLaneContext& context, AVStream* out,
                                                             const MovieEncoding& encoding,
                                                             const VideoLaneInput& input, FFmpeg::Codec decoder)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoding.videoEncoder);
    auto made = encoderContext(codec);
    if (!made)
        return std::unexpected(made.error());
    FFmpeg::Codec encoder = std::move(*made);

    const QSize size = fittedVideoSize(input.size, encoding.maximumSize);
    encoder->width = size.width();
    encoder->height = size.height();
    encoder->pix_fmt = AV_PIX_FMT_YUV420P; // what both encoders take and every player shows
    encoder->sample_aspect_ratio = input.sampleAspectRatio;
    encoder->color_range = input.colorRange == AVCOL_RANGE_JPEG ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    encoder->color_primaries = input.colorPrimaries;
    encoder->color_trc = input.colorTransfer;
    encoder->colorspace = input.colorSpace;
    const AVRational rate = input.frameRate;
    encoder->framerate = rate;
    encoder->time_base = rate.num > 0 && rate.den > 0 ? av_inv_q(rate) : input.timeBase;
    encoder->thread_count = 0;
    if (context.output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    FFmpeg::Options options;
    options.set("preset", encoding.speed);
    options.set("crf", QByteArray::number(encoding.constantRateFactor).constData());
    if (codec->id == AV_CODEC_ID_HEVC)
        options.set("x265-params", x265Parameters().constData());
    quietFFmpegLogging();
    int result = avcodec_open2(encoder.get(), codec, options.get());
    if (result < 0)
        return std::unexpected(result);
    qCDebug(lcVideo, "Video encoder %s opened at %dx%d from %dx%d, preset %s, crf %d, %d/%d fps", encoding.videoEncoder,
            size.width(), size.height(), input.size.width(), input.size.height(), encoding.speed,
            int(encoding.constantRateFactor), rate.num, rate.den);
    result = avcodec_parameters_from_context(out->codecpar, encoder.get());
    if (result < 0)
        return std::unexpected(result);
    // Players on other systems want HEVC tagged 'hvc1' (parameter sets up front) in these containers.
    if (codec->id == AV_CODEC_ID_HEVC)
        out->codecpar->codec_tag = containerTag(context.output, codec->id, MKTAG('h', 'v', 'c', '1'));
    out->time_base = encoder->time_base;
    out->avg_frame_rate = rate;
    out->sample_aspect_ratio = encoder->sample_aspect_ratio;
    return std::make_unique<VideoLane>(context, input.timeBase, out, std::move(decoder), std::move(encoder));
}

} // namespace

std::expected<std::unique_ptr<MovieLane>, int> makeVideoLane(MovieLaneContext& context, AVFormatContext* input,
                                                              const AVStream* in, AVStream* out,
                                                              const MovieEncoding& encoding)
{
    auto decoder = openDecoder(in);
    if (!decoder)
        return std::unexpected(decoder.error());
    const AVCodecContext* source = decoder->get();
    VideoLaneInput picture;
    picture.size = QSize(source->width, source->height);
    picture.sampleAspectRatio = source->sample_aspect_ratio;
    picture.colorRange = source->color_range;
    picture.colorPrimaries = source->color_primaries;
    picture.colorTransfer = source->color_trc;
    picture.colorSpace = source->colorspace;
    picture.frameRate = av_guess_frame_rate(input, const_cast<AVStream*>(in), nullptr);
    picture.timeBase = in->time_base;
    auto lane = openVideoLane(context, out, encoding, picture, std::move(*decoder));
    if (!lane)
        return std::unexpected(lane.error());
    return std::move(*lane);
}

std::expected<std::unique_ptr<TranscodeLane>, int> makeFrameVideoLane(MovieLaneContext& context, AVStream* out,
                                                                      const MovieEncoding& encoding, QSize size,
                                                                      AVRational frameRate)
{
    VideoLaneInput picture;
    picture.size = size;
    picture.colorPrimaries = AVCOL_PRI_BT709;
    picture.colorTransfer = AVCOL_TRC_BT709;
    picture.colorSpace = AVCOL_SPC_BT709;
    picture.frameRate = frameRate;
    auto lane = openVideoLane(context, out, encoding, picture, nullptr);
    if (!lane)
        return std::unexpected(lane.error());
    return std::move(*lane);
}
