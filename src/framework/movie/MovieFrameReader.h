#pragma once

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieExportError.h"

#include <QImage>
#include <QString>

#include <expected>
#include <memory>
#include <optional>

// One decoded picture as a premultiplied ARGB32 image at its coded size, with the
// stream's colour range and matrix. The scaler is kept for the next picture of
// the same form. Null when the picture cannot be converted.
QImage frameImage(const AVFrame* frame, FFmpeg::Scaler& scaler);

// The clockwise turn in degrees that shows the stream's pictures upright, from its
// display matrix; 0 without one.
double uprightRotation(const AVStream* stream);
// frameImage turned by rotation degrees clockwise.
QImage uprightImage(const AVFrame* frame, FFmpeg::Scaler& scaler, double rotation);

// A picture found near a time, upright, and its time in seconds from the container's start.
struct FoundFrame {
    QImage image;
    double time = 0;
};
// Seeks back to where decoding can start before target (seconds from the
// container's start) and decodes forward to the first frame no earlier than
// target - slack; the last frame when the stream ends first. Only the frame
// chosen is converted. None when nothing decodes.
std::optional<FoundFrame> decodeFrameNear(AVFormatContext* input, int stream, AVCodecContext* decoder, double target,
                                          double slack, FFmpeg::Scaler& scaler);

// The pictures of one video stream by time, for drawing: decoded in order, with
// an exact seek (back to the key frame, then forward) when asked for an earlier
// time or one far ahead. Images are premultiplied ARGB32 at the coded size, not
// turned by the stream's display matrix. One thread at a time.
class MovieFrameReader {
public:
    static std::expected<std::unique_ptr<MovieFrameReader>, MovieExportError> open(const QString& path,
                                                                                     int streamIndex);
    ~MovieFrameReader();

    // The frame presented at sourceTime (seconds from the container's start): the
    // last one not after it, or the first when all come later. None when the
    // stream has no decodable frame at all.
    std::optional<QImage> frameAt(double sourceTime);

private:
    MovieFrameReader() = default;
    void seek(double sourceTime);
    FFmpeg::Frame decodeNext();
    double timeOf(const AVFrame* frame) const;

    FFmpeg::Input input_;
    FFmpeg::Codec decoder_;
    FFmpeg::Scaler scaler_;
    FFmpeg::Packet packet_;
    int stream_ = -1;
    double containerStart_ = 0;
    // The frame shown now and the one after it, decoded ahead to know when the first ends.
    FFmpeg::Frame current_;
    FFmpeg::Frame next_;
    bool drained_ = false;
    bool ended_ = false;
    // The last conversion, kept while the same frame is asked for again.
    std::optional<QImage> converted_;
};
