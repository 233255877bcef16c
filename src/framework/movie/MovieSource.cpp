#include "framework/movie/MovieSource.h"

#include <QFile>
#include <QLoggingCategory>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Containers of movies people have; not playlists, concatenation lists or image sequences.
constexpr char kMovieDemuxers[] = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpegts,mpeg,flv,asf";
// Plain sound files, for readers that must tell them from movies.
constexpr char kAudioDemuxers[] = "mp3,wav,aac,flac,ogg";
// The demuxer whose headers hold complete track descriptions.
constexpr char kSampleTableDemuxer[] = "mov";
// The bounded look of a headers-only open of any other container.
constexpr char kHeaderProbeSize[] = "262144";
constexpr char kHeaderAnalyzeMicroseconds[] = "500000";

// Content the demuxers cannot make sense of is "not a movie"; anything else keeps FFmpeg's cause.
MovieExportError readFailure(int averror)
{
    return averror == AVERROR_INVALIDDATA ? MovieExportError::notAMovie() : MovieExportError::ffmpeg(averror);
}

// The library's file protocol opens without O_NONBLOCK, so a FIFO or a device
// named as a movie would hold the open (and whoever waits on it) forever. Looked
// at through a non-blocking descriptor of its own first.
std::optional<MovieExportError> notARegularFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return MovieExportError::ffmpeg(AVERROR(errno));
    struct stat info {};
    const bool stated = ::fstat(fd, &info) == 0;
    const int statError = errno;
    ::close(fd);
    if (!stated)
        return MovieExportError::ffmpeg(AVERROR(statError));
    if (!S_ISREG(info.st_mode))
        return MovieExportError::notAMovie();
    return std::nullopt;
}

} // namespace

bool isExportedStream(const AVStream* stream)
{
    const AVMediaType type = stream->codecpar->codec_type;
    return (type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
           || type == AVMEDIA_TYPE_AUDIO;
}

std::optional<double> lastPacketEnd(AVFormatContext* input)
{
    const double start = input->start_time == AV_NOPTS_VALUE ? 0.0 : double(input->start_time) / AV_TIME_BASE;
    std::optional<double> end;
    FFmpeg::Packet packet = FFmpeg::makePacket();
    while (av_read_frame(input, packet.get()) >= 0) {
        const AVStream* stream = input->streams[packet->stream_index];
        const int64_t shown = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (shown != AV_NOPTS_VALUE) {
            const double at = double(shown + std::max<int64_t>(packet->duration, 0)) * av_q2d(stream->time_base);
            end = std::max(end.value_or(at), at);
        }
        av_packet_unref(packet.get());
    }
    if (!end || *end - start <= 0)
        return std::nullopt;
    return *end - start;
}

void seekBackTo(AVFormatContext* input, int streamIndex, double seconds)
{
    const AVStream* stream = input->streams[streamIndex];
    const double containerStart = input->start_time == AV_NOPTS_VALUE ? 0.0 : double(input->start_time) / AV_TIME_BASE;
    const auto target = int64_t(std::floor((seconds + containerStart) / av_q2d(stream->time_base)));
    if (av_seek_frame(input, streamIndex, target, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(input, streamIndex, stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time,
                      AVSEEK_FLAG_BACKWARD);
}

QByteArray fileProtocolURL(const QString& path) { return QByteArrayLiteral("file:") + QFile::encodeName(path); }

int openOutputFile(AVFormatContext* output, const QString& path)
{
    const QByteArray url = fileProtocolURL(path);
    av_freep(&output->url);
    output->url = av_strdup(url.constData());
    output->protocol_whitelist = av_strdup("file");
    FFmpeg::Options options;
    options.set("protocol_whitelist", "file");
    return avio_open2(&output->pb, url.constData(), AVIO_FLAG_WRITE, nullptr, options.get());
}

namespace {

Q_LOGGING_CATEGORY(ffmpegLog, "brimora.ffmpeg")

void logToQt(void* object, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_WARNING)
        return;
    // FFmpeg keeps a line's prefix state across calls; each call here is one message.
    char line[1024];
    int printPrefix = 1;
    va_list copy;
    va_copy(copy, arguments);
    av_log_format_line2(object, level, format, copy, line, sizeof line, &printPrefix);
    va_end(copy);
    const QString text = QString::fromUtf8(line).trimmed();
    if (!text.isEmpty())
        qCWarning(ffmpegLog).noquote() << text;
}

} // namespace

void quietFFmpegLogging()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_WARNING);
        av_log_set_callback(&logToQt);
    });
}

std::expected<FFmpeg::Input, MovieExportError> openMovieSource(const QString& path, const MovieSourceOptions& options)
{
    quietFFmpegLogging();
    if (auto refused = notARegularFile(path))
        return std::unexpected(*refused);
    const QByteArray url = fileProtocolURL(path);

    // Probe first, and refuse any demuxer outside the list before it can open anything.
    const AVInputFormat* format = nullptr;
    {
        FFmpeg::Options probeOptions;
        probeOptions.set("protocol_whitelist", "file");
        AVIOContext* io = nullptr;
        int result = avio_open2(&io, url.constData(), AVIO_FLAG_READ, &options.interrupt, probeOptions.get());
        if (result < 0)
            return std::unexpected(MovieExportError::ffmpeg(result));
        result = av_probe_input_buffer2(io, &format, url.constData(), nullptr, 0, 0);
        avio_closep(&io);
        if (result < 0)
            return std::unexpected(readFailure(result));
    }
    QByteArray known(kMovieDemuxers);
    if (options.acceptAudioFiles)
        known += QByteArrayLiteral(",") + kAudioDemuxers;
    const char* allowed = options.demuxers ? options.demuxers : known.constData();
    if (!format || av_match_list(format->name, known.constData(), ',') <= 0
        || av_match_list(format->name, allowed, ',') <= 0)
        return std::unexpected(MovieExportError::notAMovie());

    FFmpeg::Options openOptions;
    openOptions.set("protocol_whitelist", "file");
    openOptions.set("format_whitelist", allowed);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return std::unexpected(MovieExportError::ffmpeg(AVERROR(ENOMEM)));
    raw->interrupt_callback = options.interrupt;
    int result = avformat_open_input(&raw, url.constData(), format, openOptions.get());
    if (result < 0)
        return std::unexpected(readFailure(result)); // raw is freed on failure
    FFmpeg::Input input(raw);
    if (options.headersOnly && av_match_name(kSampleTableDemuxer, format->name))
        return input;
    if (options.headersOnly) {
        av_opt_set(raw, "probesize", kHeaderProbeSize, 0);
        av_opt_set(raw, "analyzeduration", kHeaderAnalyzeMicroseconds, 0);
    }
    result = avformat_find_stream_info(raw, nullptr);
    if (result < 0)
        return std::unexpected(readFailure(result));
    return input;
}
