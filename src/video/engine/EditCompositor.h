#pragma once

#include "framework/movie/MovieExportError.h"
#include "framework/movie/MovieFrameReader.h"
#include "video/engine/EditComposition.h"
#include "video/engine/RenderScene.h"

#include <QImage>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

// A frame request that could not be served.
struct EditCompositorError {
    static QString domain() { return QStringLiteral("EditCompositor"); }
    // 2: the recording's frame or the output image was missing.
    static constexpr int missingFrame = 2;
    int code = missingFrame;
};

// The recording's own time shown at composition time x: trimStart + x × speed.
double editSourceTime(const RenderScene& scene, double compositionTime);

// One output frame (premultiplied ARGB32 at the canvas size, rows top first) from
// the recording's frame and, when the camera track covers that time, the
// camera's. Missing optional pieces are left out; nothing here fails. Drawn in
// buffers of the shared render context; the result is one of them.
QImage renderEditFrame(const RenderScene& scene, double compositionTime, const QImage& screenFrame,
                       const std::optional<QImage>& cameraFrame);

// The frames of a built composition by output time: decodes the screen and camera
// streams in order (seeking exactly when asked to go back or far ahead) and hands
// each output time the screen frame at s + v·x and the camera frame at b + v·x − c.
// One thread at a time.
class EditFramePump {
public:
    static std::expected<std::unique_ptr<EditFramePump>, MovieExportError> open(const EditCompositionResult& built);

    struct SourceFrames {
        std::optional<QImage> screen;
        std::optional<QImage> camera;
    };
    SourceFrames sourceFrames(double outputTime);

    // The composed frame at output time x.
    std::expected<QImage, EditCompositorError> frame(double outputTime);

    // The frames of the output times, decoded here in order and composed several
    // at once on the global thread pool, handed to deliver in the order given.
    // deliver returns false to stop; a missing recording frame stops with its
    // error after the frames before it were delivered, and a frame that could not
    // be composed is left out. A delivered frame's buffer is drawn into again
    // unless deliver keeps a copy of it.
    using FrameDelivery = std::function<bool(double outputTime, const QImage& frame)>;
    std::expected<void, EditCompositorError> renderFrames(const QList<double>& outputTimes,
                                                          const FrameDelivery& deliver);

private:
    EditFramePump() = default;

    EditComposition composition_;
    std::shared_ptr<const RenderScene> scene_;
    std::unique_ptr<MovieFrameReader> screen_;
    std::unique_ptr<MovieFrameReader> camera_;
};
