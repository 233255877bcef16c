#pragma once

#include "recording/engine/CaptureSources.h"
#include "recording/engine/RecorderError.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <expected>
#include <functional>
#include <memory>

// One picture from a camera, stamped on the host clock.
struct CameraFrame {
    QImage image;
    double hostSeconds = 0;
    // Whether the camera was still settling its exposure when it took the picture.
    bool adjustingExposure = false;
};

// An opened camera. Frames arrive one at a time on a thread of the source's
// own, from start until stop.
class CameraFrameSource {
public:
    virtual ~CameraFrameSource() = default;

    // The size of the mode the camera was opened in.
    virtual QSize frameSize() const = 0;
    virtual std::expected<void, RecorderError> start(std::function<void(const CameraFrame&)> onFrame) = 0;
    // Returns once no frame handler runs any more; harmless when not started.
    virtual void stop() = 0;
};

// The cameras of the machine and the way to open one.
class CameraSystem {
public:
    virtual ~CameraSystem() = default;

    // In the order the system lists them.
    virtual QList<DeviceInfo> cameras() = 0;
    // Opens the camera in its mode for recording; the system's error when it cannot.
    virtual std::expected<std::unique_ptr<CameraFrameSource>, RecorderError> open(const DeviceInfo& camera) = 0;

    // The V4L2 capture nodes.
    static std::shared_ptr<CameraSystem> v4l2();
};

// The camera errors of the "CameraRecorder" domain.
enum class CameraRecorderError { noCamera = 1, writerFailed = 2, previewNotActive = 3 };
RecorderError cameraRecorderError(CameraRecorderError code);

// A size and the fastest rate a camera offers it at, in one of the pixel
// formats we decode.
struct CameraMode {
    enum class Format { yuyv, mjpeg };
    Format format = Format::yuyv;
    QSize size;
    double maxFramesPerSecond = 0;
    friend bool operator==(const CameraMode&, const CameraMode&) = default;
};

// The mode recorded in: the largest one up to 1280 × 720 that runs at 30 fps
// or more, else the largest one; among equal sizes the faster, then YUYV
// (nothing to decompress). None for an empty list.
std::optional<CameraMode> chooseCameraMode(const QList<CameraMode>& modes);
