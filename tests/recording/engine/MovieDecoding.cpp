/*
 * Opens one stream of a movie, decodes it to the end and returns its frames as RGB images or its
 * sound as float samples, timed in seconds through the stream's time base. videoFrames and audio
 * share the same path: open picks the stream and readies a decoder, then decodeAll passes decoded
 * frames to a callback that collects them. A movie that cannot be opened gives an empty result,
 * not an error. The remaining functions measure what was decoded, or run ffprobe for its text.
 */
#include "recording/engine/MovieDecoding.h"

#include "framework/movie/FFmpegHandles.h"

#include <QFile>
#include <QProcess>

#include <cmath>

namespace MovieDecoding {

namespace {

struct Opened {
    FFmpeg::Input input;
    FFmpeg::Codec codec;
    AVStream* stream = nullptr;
};

// The index counts only streams of the given type: with video, audio, audio and index 1, the third
// stream is chosen. Each failure returns a default Opened, so callers need to test only the stream
// pointer.
Opened open(const QString& path, AVMediaType type, int index)
{
    Opened opened;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {};
    opened.input.reset(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return {};
    int seen = 0;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (raw->streams[i]->codecpar->codec_type == type && seen++ == index) {
            opened.stream = raw->streams[i];
            break;
        }
    }
    if (!opened.stream)
        return {};
    const AVCodec* decoder = avcodec_find_decoder(opened.stream->codecpar->codec_id);
    opened.codec.reset(avcodec_alloc_context3(decoder));
    // The decoder needs the stream's parameters, codec setup data included, before it is opened.
    avcodec_parameters_to_context(opened.codec.get(), opened.stream->codecpar);
    if (avcodec_open2(opened.codec.get(), decoder, nullptr) < 0)
        return {};
    return opened;
}

// Feeds every packet of the stream and hands each decoded frame on.
template <typename OnFrame>
void decodeAll(Opened& opened, OnFrame&& onFrame)
{
    FFmpeg::Packet packet = FFmpeg::makePacket();
    FFmpeg::Frame frame = FFmpeg::makeFrame();
    // One packet may yield no frame or several, so the decoder is emptied after each accepted
    // packet.
    auto receive = [&] {
        while (avcodec_receive_frame(opened.codec.get(), frame.get()) == 0) {
            onFrame(frame.get());
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(opened.input.get(), packet.get()) >= 0) {
        if (packet->stream_index == opened.stream->index && avcodec_send_packet(opened.codec.get(), packet.get()) >= 0)
            receive();
        // Packets of other streams are released too; av_read_frame does not free what the packet
        // held before.
        av_packet_unref(packet.get());
    }
    // A null packet starts draining: frames the decoder still holds back, for reordering say, come
    // out now instead of being lost.
    avcodec_send_packet(opened.codec.get(), nullptr);
    receive();
}

double secondsOf(const Opened& opened, int64_t timestamp)
{
    return double(timestamp) * av_q2d(opened.stream->time_base);
}

} // namespace

QList<Frame> videoFrames(const QString& path)
{
    QList<Frame> frames;
    Opened opened = open(path, AVMEDIA_TYPE_VIDEO, 0);
    if (!opened.stream)
        return frames;
    FFmpeg::Scaler scaler;
    decodeAll(opened, [&](AVFrame* frame) {
        // swscale writes whole blocks of pixels, past a row's end: room for them, cut off after.
        QImage padded((frame->width + 63) / 64 * 64, frame->height + 2, QImage::Format_RGB32);
        // The cached call frees or reuses the context it is given, so the handle must give up
        // ownership first.
        scaler.reset(sws_getCachedContext(scaler.release(), frame->width, frame->height, AVPixelFormat(frame->format),
                                          frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                          nullptr));
        uint8_t* planes[] = {padded.bits()};
        const int strides[] = {int(padded.bytesPerLine())};
        sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
        frames.append({secondsOf(opened, frame->best_effort_timestamp), padded.copy(0, 0, frame->width, frame->height)});
    });
    return frames;
}

Sound audio(const QString& path, int audioIndex)
{
    Sound sound;
    Opened opened = open(path, AVMEDIA_TYPE_AUDIO, audioIndex);
    if (!opened.stream)
        return sound;
    sound.sampleRate = opened.codec->sample_rate;
    bool first = true;
    decodeAll(opened, [&](AVFrame* frame) {
        // Only the first frame's timestamp is kept. Later sample times follow from their position,
        // so a gap between frames would not show.
        if (first) {
            sound.startSeconds = secondsOf(opened, frame->best_effort_timestamp);
            first = false;
        }
        // In planar float each channel has its own plane, and plane 0 is the first channel. Frames
        // of another format add no samples.
        const auto* channel = reinterpret_cast<const float*>(frame->extended_data[0]);
        if (frame->format == AV_SAMPLE_FMT_FLTP)
            sound.samples.insert(sound.samples.end(), channel, channel + frame->nb_samples);
    });
    return sound;
}

std::optional<double> Sound::firstLouderThan(float level) const
{
    for (size_t i = 0; i < samples.size(); ++i) {
        // With a start of 0.5 s at 48000 Hz, sample 4800 lies at 0.6 s.
        if (std::fabs(samples[i]) > level)
            return startSeconds + double(i) / sampleRate;
    }
    return std::nullopt;
}

qsizetype Sound::louderOutside(float level, double from, double to) const
{
    qsizetype count = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double at = startSeconds + double(i) / sampleRate;
        if (std::fabs(samples[i]) > level && (at < from || at >= to))
            ++count;
    }
    return count;
}

double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(x.width(), y.width()), height = std::min(x.height(), y.height());
    // A null image has no size, so it counts as the largest difference and cannot pass for a
    // match.
    if (width <= 0 || height <= 0)
        return 255;
    double sum = 0;
    for (int row = 0; row < height; ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < width; ++column) {
            sum += std::abs(qRed(p[column]) - qRed(q[column])) + std::abs(qGreen(p[column]) - qGreen(q[column]))
                + std::abs(qBlue(p[column]) - qBlue(q[column]));
        }
    }
    return sum / (3.0 * width * height);
}

QString ffprobe(const QStringList& arguments, const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments
                                                 + QStringList{path});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace MovieDecoding
