#pragma once

#include "framework/movie/MovieExportError.h"

#include <QImage>
#include <QList>
#include <QSize>

extern "C" {
#include <libavutil/rational.h>
}

#include <expected>
#include <functional>
#include <optional>
#include <vector>

// The form of a composition's sound: float samples, interleaved.
struct MovieCompositionAudio {
    int sampleRate = 48000;
    int channelCount = 2;
};

// What an export encodes when its pictures and sound are made rather than read
// from one movie file (an edit's frames and mix), on the output timeline from 0
// to duration(). An export reads it once, from its own thread.
class MovieComposition {
public:
    virtual ~MovieComposition() = default;

    virtual QSize renderSize() const = 0;
    // Frames a second, as a fraction so that 29.97 (30000/1001) stays exact.
    virtual AVRational frameRate() const = 0;
    // Seconds of output.
    virtual double duration() const = 0;
    // None: a movie without sound.
    virtual std::optional<MovieCompositionAudio> audioFormat() const = 0;

    // The pictures (ARGB32, premultiplied or not) at the output times, handed to
    // deliver in that order; deliver returns false to stop, which is no failure.
    using FrameDelivery = std::function<bool(double outputTime, const QImage& frame)>;
    virtual std::expected<void, MovieExportError> renderFrames(const QList<double>& outputTimes,
                                                               const FrameDelivery& deliver) = 0;
    // frameCount sample frames of sound from firstFrame (counted at the sample rate) on.
    virtual std::expected<std::vector<float>, MovieExportError> renderAudio(qint64 firstFrame,
                                                                            qint64 frameCount) = 0;
};
