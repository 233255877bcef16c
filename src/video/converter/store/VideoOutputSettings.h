#pragma once

#include "framework/StoredProperty.h"
#include "framework/movie/VideoOperation.h"
#include "video/converter/AudioExtractOperation.h"
#include "video/converter/VideoTargetCompressOperation.h"
#include "video/converter/VideoToGIFOperation.h"
#include "video/converter/VideoTrimOperation.h"

#include <QObject>

// The output settings of the Convert, Compress, Extract Audio, Quick Trim and
// GIF tabs, as the user chose them; nothing of it is saved.
class VideoOutputSettings : public QObject {
    Q_OBJECT
    BRIMORA_STORED_PROPERTY(VideoOperation, operation, setOperation)
    BRIMORA_STORED_PROPERTY(VideoTargetCompressOperation, compressOp, setCompressOp)
    BRIMORA_STORED_PROPERTY(AudioExtractOperation, audioOp, setAudioOp)
    BRIMORA_STORED_PROPERTY(VideoTrimMode, trimMode, setTrimMode, VideoTrimMode::passthrough)
    BRIMORA_STORED_PROPERTY(double, trimStart, setTrimStart, 0)
    BRIMORA_STORED_PROPERTY(double, trimEnd, setTrimEnd, 5.0)
    BRIMORA_STORED_PROPERTY(bool, trimStripMetadata, setTrimStripMetadata, true)
    BRIMORA_STORED_PROPERTY(VideoGIFWidth, gifWidth, setGifWidth, VideoGIFWidth::standard)
    BRIMORA_STORED_PROPERTY(int, gifFPS, setGifFPS, 12)
    BRIMORA_STORED_PROPERTY(bool, gifTrimEnabled, setGifTrimEnabled, false)
    BRIMORA_STORED_PROPERTY(double, gifStart, setGifStart, 0)
    BRIMORA_STORED_PROPERTY(double, gifEnd, setGifEnd, 5.0)

public:
    static constexpr double gifRangeLimit = 12;

    using QObject::QObject;

    // A newly inspected clip of that length: Quick Trim takes all of it, the
    // GIF its first gifRangeLimit seconds.
    void fitRangesToClip(double clipSeconds);
};
