#pragma once

#include "framework/movie/VideoOperation.h"

#include <QSizeF>
#include <QTransform>

#include <optional>

// Targets are given in MiB.
inline constexpr double bytesPerMegabyte = 1048576.0;

// What a target-size compression encodes: frame size, bit rates and the size it
// expects to come out at. Pure; any thread.
struct CompressionPlan {
    int width = 0;
    int height = 0;
    // Bits per second.
    int videoBitrate = 0;
    int audioBitrate = 0;
    // MiB.
    double estimatedMegabytes = 0;
    double targetMegabytes = 0;
    VideoOperation::Codec codec = VideoOperation::Codec::hevc;
    VideoOperation::Format format = VideoOperation::Format::mp4;

    friend bool operator==(const CompressionPlan&, const CompressionPlan&) = default;
};

CompressionPlan makeCompressionPlan(VideoOperation::Codec codec, bool hasAudio, bool keepAudio,
                                    VideoOperation::Format format, std::optional<int> maxHeightOverride,
                                    double durationSeconds, double targetMegabytes, double sourceWidth,
                                    double sourceHeight);

// The target a compression plans for: the wished one, or the input's own size
// in MiB when the input is already smaller, so the re-encode aims at the
// input's own bit rate and never higher. An unknown size (0) changes nothing.
double compressionTargetMegabytes(double targetMegabytes, qint64 inputBytes);

// A frame length rounded to the nearest even number of pixels, at least minimum;
// a length that is not finite gives minimum.
int evenDimension(double length, int minimum);

// The size a picture of naturalSize shows at once its display transform is applied.
QSizeF uprightSize(const QSizeF& naturalSize, const QTransform& preferredTransform);

// The frame rate a re-encode runs at: the track's own when finite and within
// (1, 120], else 30.
double compositionFrameRate(double nominalFrameRate);

// The AAC bit rate of an audio extraction in bits per second: 96 to 320 kbps.
int extractionAACBitrate(int kilobitsPerSecond);
