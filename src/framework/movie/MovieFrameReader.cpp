/*
 * Decodes video frames near asked times and turns them into premultiplied QImages.
 * decodeFrameNear() seeks anew for a single picture and returns it upright, while MovieFrameReader
 * keeps its decoder open and walks forward, seeking only when a request goes back or far ahead.
 * The reader holds the current frame and one decoded ahead, because only the next frame's time
 * shows whether the current one is still on screen. Both count seconds from the container's start;
 * the reader's images are not rotated.
 */
#include "framework/movie/MovieFrameReader.h"

#include "framework/movie/MovieLane.h"
#include "framework/movie/MovieSource.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <QTransform>

#include <cmath>

namespace {

// A frame at most this early still counts as the one at the asked time (tick rounding).
constexpr double kSlack = 1e-4;
// Further ahead than this a seek is cheaper than decoding everything between.
constexpr double kDecodeAheadLimit = 3.0;

// Streams that do not say: the usual matrix of standard and of high definition.
int colourMatrix(const AVFrame* frame)
{
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        // An unmarked frame 1080 lines high is read as BT.709, one of 576 lines as BT.601.
        return frame->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

} // namespace

QImage frameImage(const AVFrame* frame, FFmpeg::Scaler& scaler)
{
    const auto format = AVPixelFormat(frame->format);
    const AVPixFmtDescriptor* description = av_pix_fmt_desc_get(format);
    if (!description || frame->width <= 0 || frame->height <= 0)
        return {};
    // Ownership is released first because the call either returns the same context or frees it and
    // makes another when size or format changed. Both sizes are equal, so only the pixel format is
    // converted.
    scaler.reset(sws_getCachedContext(scaler.release(), frame->width, frame->height, format, frame->width,
                                       frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr,
                                       nullptr, nullptr));
    if (!scaler)
        return {};
    // RGB frames carry no YUV matrix or range to set.
    if (!(description->flags & AV_PIX_FMT_FLAG_RGB)) {
        // The YUVJ formats mean full range by themselves, even when the frame's range field does
        // not say so.
        const bool fullRange = frame->color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P
                               || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
        // Set for every frame, since a reused context still has the previous frame's matrix and
        // range. The last values leave brightness at 0 and contrast and saturation at 1.0 in 16.16
        // fixed point.
        sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(colourMatrix(frame)), fullRange ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    // BGRA in memory is QImage's ARGB32 on the little-endian machines we run on.
    QImage image(frame->width, frame->height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    uint8_t* planes[] = {image.bits()};
    const int strides[] = {int(image.bytesPerLine())};
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
    // The scaler writes colour not multiplied by alpha, so these pixels need real conversion: red
    // 255 at alpha 128 becomes 128.
    if (description->flags & AV_PIX_FMT_FLAG_ALPHA)
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Opaque pixels are the same premultiplied or not.
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

double uprightRotation(const AVStream* stream)
{
    const auto* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    // FFmpeg gives the turn counter-clockwise.
    const double rotation = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    // FFmpeg answers NaN for a matrix it cannot take a rotation from; that counts as no turn.
    return std::isfinite(rotation) ? rotation : 0;
}

QImage uprightImage(const AVFrame* frame, FFmpeg::Scaler& scaler, double rotation)
{
    QImage image = frameImage(frame, scaler);
    // A full turn of 360 leaves 0 and is skipped like any turn up to half a degree, which saves a
    // needless resampling; -90 is applied.
    if (!image.isNull() && std::fmod(std::abs(rotation), 360.0) > 0.5)
        image = image.transformed(QTransform().rotate(rotation));
    return image;
}

// Gives the first frame no more than slack before target, or the last one decoded if the stream
// ends earlier.
std::optional<FoundFrame> decodeFrameNear(AVFormatContext* input, int stream, AVCodecContext* decoder, double target,
                                          double slack, FFmpeg::Scaler& scaler)
{
    const AVStream* video = input->streams[stream];
    const double containerStart = input->start_time == AV_NOPTS_VALUE ? 0.0 : double(input->start_time) / AV_TIME_BASE;
    seekBackTo(input, stream, target);
    // Without this the decoder could still deliver frames from before the seek.
    avcodec_flush_buffers(decoder);
    FFmpeg::Packet packet = FFmpeg::makePacket();
    FFmpeg::Frame frame = FFmpeg::makeFrame();
    FFmpeg::Frame kept = FFmpeg::makeFrame();
    if (!packet || !frame || !kept)
        return std::nullopt;
    bool drained = false;
    bool found = false;
    // A frame without a timestamp takes the time of the one before it; if it is the first, it
    // counts as lying at target.
    double at = target;
    while (receiveDecoded(input, stream, decoder, packet.get(), frame.get(), drained)) {
        const int64_t shown = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        if (shown != AV_NOPTS_VALUE)
            at = double(shown) * av_q2d(video->time_base) - containerStart;
        // av_frame_move_ref() overwrites its destination without freeing it, so the older picture
        // has to be let go first.
        av_frame_unref(kept.get());
        av_frame_move_ref(kept.get(), frame.get());
        found = true;
        // With target 2.0 and slack 0.1, frames at 1.84 and 1.92 are both decoded, and 1.92 is
        // kept because 2.02 reaches the target.
        if (at + slack >= target)
            break;
    }
    if (!found)
        return std::nullopt;
    QImage image = uprightImage(kept.get(), scaler, uprightRotation(video));
    if (image.isNull())
        return std::nullopt;
    return FoundFrame{std::move(image), at};
}

std::expected<std::unique_ptr<MovieFrameReader>, MovieExportError> MovieFrameReader::open(const QString& path,
                                                                                            int streamIndex)
{
    auto source = openMovieSource(path);
    if (!source)
        return std::unexpected(source.error());
    if (streamIndex < 0 || unsigned(streamIndex) >= (*source)->nb_streams
        || (*source)->streams[streamIndex]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        return std::unexpected(MovieExportError::notAMovie());
    auto decoder = openDecoder((*source)->streams[streamIndex]);
    if (!decoder)
        return std::unexpected(MovieExportError::ffmpeg(decoder.error()));
    std::unique_ptr<MovieFrameReader> reader(new MovieFrameReader);
    reader->input_ = std::move(*source);
    reader->decoder_ = std::move(*decoder);
    reader->packet_ = FFmpeg::makePacket();
    reader->stream_ = streamIndex;
    for (unsigned i = 0; i < reader->input_->nb_streams; ++i) {
        // Lets the demuxer drop the packets of streams this reader does not decode.
        if (int(i) != streamIndex)
            reader->input_->streams[i]->discard = AVDISCARD_ALL;
    }
    if (reader->input_->start_time != AV_NOPTS_VALUE)
        reader->containerStart_ = double(reader->input_->start_time) / AV_TIME_BASE;
    return reader;
}

MovieFrameReader::~MovieFrameReader() = default;

double MovieFrameReader::timeOf(const AVFrame* frame) const
{
    const int64_t shown = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    if (shown == AV_NOPTS_VALUE)
        return current_ ? timeOf(current_.get()) : 0.0;
    // With a time base of 1/90000 and a container starting at 1.4 s, timestamp 216000 is 2.4 s in
    // the file and 1.0 s here.
    return double(shown) * av_q2d(input_->streams[stream_]->time_base) - containerStart_;
}

FFmpeg::Frame MovieFrameReader::decodeNext()
{
    // A new frame each time, because current_ and next_ are held side by side.
    FFmpeg::Frame frame = FFmpeg::makeFrame();
    if (!frame || !receiveDecoded(input_.get(), stream_, decoder_.get(), packet_.get(), frame.get(), drained_))
        return nullptr;
    return frame;
}

void MovieFrameReader::seek(double sourceTime)
{
    seekBackTo(input_.get(), stream_, sourceTime);
    avcodec_flush_buffers(decoder_.get());
    // Frames and image belong to the old position. With current_ empty, frameAt() accepts the
    // first frame decoded after the seek, and clearing the end flags lets reading go on after the
    // stream had run out.
    current_.reset();
    next_.reset();
    converted_.reset();
    drained_ = false;
    ended_ = false;
}

std::optional<QImage> MovieFrameReader::frameAt(double sourceTime)
{
    const bool before = current_ && sourceTime + kSlack < timeOf(current_.get());
    // The furthest time decoded so far, or 0 at the beginning: a first request for 2.0 decodes
    // from the start, one for 10.0 seeks.
    const double reached = next_ ? timeOf(next_.get()) : current_ ? timeOf(current_.get()) : 0.0;
    // Once the stream has ended there is nothing further ahead to seek to, so late requests keep
    // getting the last frame.
    if (before || (!ended_ && sourceTime > reached + kDecodeAheadLimit))
        seek(sourceTime);
    for (;;) {
        if (!next_ && !ended_) {
            next_ = decodeNext();
            ended_ = !next_;
        }
        // With frames at 0, 0.04 and 0.08, a request for 0.05 steps to 0.04 and keeps 0.08 in
        // next_. The first frame is taken even when it lies after the asked time, so there is a
        // picture to show.
        if (next_ && (!current_ || timeOf(next_.get()) <= sourceTime + kSlack)) {
            // The move empties next_, which makes the next round decode another frame.
            current_ = std::move(next_);
            converted_.reset();
            continue;
        }
        break;
    }
    if (!current_)
        return std::nullopt;
    // Requests that fall on the same frame share one conversion. A failed one is remembered too,
    // as a null image, until the frame changes.
    if (!converted_)
        converted_ = frameImage(current_.get(), scaler_);
    if (converted_->isNull())
        return std::nullopt;
    return converted_;
}

