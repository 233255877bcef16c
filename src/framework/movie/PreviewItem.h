#pragma once

#include <QImage>
#include <QtGlobal>

#include <optional>
#include <vector>

// Something the preview player plays that is not a plain file: an edit made of
// several files, composed frame by frame. The player asks for frames on a
// thread of its own, one call at a time, and for sound on the same thread.
class PreviewItem {
public:
    static constexpr int audioSampleRate = 48000;
    static constexpr int audioChannelCount = 2;

    virtual ~PreviewItem() = default;

    // Seconds of output, and how long one frame shows.
    virtual double duration() const = 0;
    virtual double frameDuration() const = 0;
    // The frame shown at an output time; nothing when it cannot be made.
    virtual std::optional<QImage> frame(double outputTime) = 0;
    // Interleaved float samples at audioSampleRate with audioChannelCount
    // channels from sample frame firstFrame on; empty when the item is silent.
    virtual bool hasAudio() const = 0;
    virtual std::vector<float> audio(qint64 firstFrame, qint64 frameCount) = 0;
};
