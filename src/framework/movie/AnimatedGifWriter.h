#pragma once

#include "framework/movie/MovieExportError.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <expected>
#include <memory>

// A looping animated GIF written frame by frame, each frame with a palette of its
// own (libavfilter's palettegen and paletteuse) and a delay in whole
// centiseconds. Pictures are quantised side by side on the computing pool and
// encoded in order: one may be encoded only once later ones or finish() come.
// One thread at a time.
class AnimatedGifWriter {
public:
    // Writes into path, an empty file the caller made and places; frames are
    // scaled to size.
    static std::expected<std::unique_ptr<AnimatedGifWriter>, MovieExportError> open(const QString& path, QSize size);
    ~AnimatedGifWriter();

    // A frame shown from startCentiseconds (after the previous frame's start) on.
    // False when it could not be converted: it is skipped and not counted.
    std::expected<bool, MovieExportError> add(const QImage& frame, qint64 startCentiseconds);
    // Ends the file; the last frame is shown for lastDelay centiseconds. Fails
    // when no frame was added.
    std::expected<void, MovieExportError> finish(int lastDelay);
    int frameCount() const { return frameCount_; }

private:
    struct Handles;
    AnimatedGifWriter();

    std::unique_ptr<Handles> handles_;
    int frameCount_ = 0;
};
