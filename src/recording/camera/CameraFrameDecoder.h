#pragma once

#include "recording/camera/CameraSystem.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>

// Turns a camera's pictures (YUYV, or JPEG as MJPEG cameras send them) into
// RGB32 images. One camera, one thread.
class CameraFrameDecoder {
public:
    // bytesPerLine is the YUYV row length the driver reports.
    CameraFrameDecoder(CameraMode::Format format, QSize size, int bytesPerLine);
    ~CameraFrameDecoder();
    CameraFrameDecoder(const CameraFrameDecoder&) = delete;
    CameraFrameDecoder& operator=(const CameraFrameDecoder&) = delete;

    // A null image for a short or broken picture.
    QImage decode(const uint8_t* data, size_t length);

private:
    struct Codec;
    CameraMode::Format format_;
    QSize size_;
    int bytesPerLine_ = 0;
    std::unique_ptr<Codec> codec_;
};
