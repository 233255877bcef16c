#pragma once

#include "video/engine/RenderScene.h"

#include <QImage>

#include <optional>

// Person mattes of camera frames, kept for the same frame within 0.2 s of
// recording time. Frames come from a pool and are reused, so a frame is known
// by its buffer address, its size and a fingerprint of its pixels together.
namespace CameraPersonSegmenter {

struct MatteCacheEntry {
    const void* objID = nullptr;
    // (width << 16) XOR height.
    qint64 dimensions = 0;
    quint64 fingerprint = 0;
    double sourceTime = 0;
    // Grayscale8 at the camera frame's size.
    QImage matte;
};

inline constexpr qsizetype matteCacheLimit = 3;

// The matte of the frame at sourceTime, segmented through the session (one at a
// time) on a miss; none without a session or when the segmenter found nothing to give.
std::optional<QImage> matte(const QImage& cameraFrame, CameraSegmentationSession* session, double sourceTime);

void clearMatteCache();
qsizetype matteCacheSize();

} // namespace CameraPersonSegmenter

// 64-bit FNV-1a over one 8-byte word from the middle column of about eight rows.
quint64 pixelBufferFingerprint(const QImage& frame);
