#pragma once

#include "recording/camera/CameraSystem.h"

#include <QMutex>
#include <QStringList>

#include <atomic>
#include <memory>

// Cameras that draw their own pictures at a fixed rate, stamped on the host
// clock as they are made: what stands in for a camera where none is attached.
class SyntheticCameraSystem : public CameraSystem {
public:
    // The picture of frame `index` (from 0); a null image ends the stream.
    using Generator = std::function<QImage(qint64 index)>;

    SyntheticCameraSystem(QList<DeviceInfo> cameras, QSize size, double framesPerSecond, Generator generator);

    QList<DeviceInfo> cameras() override;
    std::expected<std::unique_ptr<CameraFrameSource>, RecorderError> open(const DeviceInfo& camera) override;

    // The ids opened so far, in order.
    QStringList openedIDs() const;
    // Opening while an earlier source is still there fails with EBUSY, as a
    // V4L2 camera whose buffers another file still owns does.
    void refuseSecondOpen() { exclusive_ = true; }

private:
    QList<DeviceInfo> cameras_;
    QSize size_;
    double framesPerSecond_;
    Generator generator_;
    mutable QMutex lock_;
    QStringList opened_;
    std::atomic<bool> exclusive_ = false;
    std::shared_ptr<std::atomic<int>> liveSources_ = std::make_shared<std::atomic<int>>(0);
};
