#pragma once

#include "recording/engine/RecordingMetadata.h"
#include "video/engine/CursorMotion.h"
#include "video/engine/EditProject.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <memory>
#include <mutex>
#include <optional>

// Pixels with their place in a pixel space whose origin is the bottom left:
// extent is where the image lies. Images are premultiplied ARGB32.
struct PlacedImage {
    QImage image;
    QRectF extent;

    bool isNull() const { return image.isNull(); }
};

// The pointer image and the pixel placed on the pointer position, in the image's
// own coordinates with the origin at its bottom left.
struct CursorSprite {
    QImage image;
    QPointF hotspotInImage;
};

// A one-channel person matte (Grayscale8, 255 where a person is) of a camera
// frame, at the segmenter's own resolution; a null image when it could not make one.
class PersonSegmenter {
public:
    virtual ~PersonSegmenter() = default;
    virtual QImage personMatte(const QImage& cameraFrame) = 0;
};

// The segmenter every frame of one composition shares; frames rendered in
// parallel segment one after another.
class CameraSegmentationSession {
public:
    explicit CameraSegmentationSession(std::shared_ptr<PersonSegmenter> handler) : handler(std::move(handler)) {}

    QImage perform(const QImage& cameraFrame)
    {
        std::lock_guard hold(lock);
        return handler ? handler->personMatte(cameraFrame) : QImage();
    }

    std::mutex lock;
    const std::shared_ptr<PersonSegmenter> handler;
};

// What every frame of one composition draws from and that never changes with time.
struct RenderScene {
    qint32 screenTrackID = 0;
    std::optional<qint32> cameraTrackID;
    // Only the 2×2 part is used; the translation is ignored.
    QTransform screenPreferredTransform;
    QTransform cameraPreferredTransform;
    // Present when the bubble is on and its background is blurred or cut out.
    std::shared_ptr<CameraSegmentationSession> segmentationSession;
    double trimStart = 0;
    double playbackSpeed = 1;
    QSizeF canvasSize;
    QRectF videoRectInCanvas;
    // The canvas without the recording: fill, wallpaper and the recording's shadow.
    QImage backgroundCI;
    // White rounded rectangle on transparent; none for square corners.
    std::optional<QImage> screenMaskCI;
    QRectF cameraTargetRect;
    std::optional<QImage> cameraMaskCI;
    VideoEditProject project;
    std::optional<RecordingMetadata> metadata;
    std::optional<SolvedCursorTrajectory> cursorTrajectory;
    std::optional<CursorSprite> cursorSprite;
};

// The single instruction of a composition: its time range (timescale 600) and
// the scene. The flags the platform's compositing reads are fixed constants.
class RenderInstruction {
public:
    static constexpr bool enablePostProcessing = false;
    static constexpr bool containsTweening = true;
    static constexpr qint32 passthroughTrackID = 0;

    struct TimeRange {
        qint64 start = 0;
        qint64 duration = 0;
        static constexpr qint32 timescale = 600;
    };

    RenderInstruction(TimeRange timeRange, std::shared_ptr<const RenderScene> scene);

    const TimeRange timeRange;
    // The screen track, then the camera track when the scene has one.
    const QList<qint32> requiredSourceTrackIDs;
    const std::shared_ptr<const RenderScene> scene;
};

// Moves the image's extent to the origin and, unless the transform's 2×2 part is
// within 0.001 of the identity, turns it by that part the way the track's
// rotation shows in a bottom-left space, back at the origin.
PlacedImage orientedImage(const PlacedImage& image, const QTransform& preferredTransform);

// Every premultiplied channel scaled by alpha clamped to [0, 1].
PlacedImage applyOpacity(const PlacedImage& image, double alpha);
