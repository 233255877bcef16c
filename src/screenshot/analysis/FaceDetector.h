#pragma once

#include <QImage>
#include <QRectF>

#include <vector>

// Finds faces in an image. Called from analysis threads, several at once.
class FaceDetector {
public:
    virtual ~FaceDetector() = default;
    // Face boxes normalised to the image (top-left origin), in detection order.
    virtual std::vector<QRectF> detectFaces(const QImage& image) const = 0;
};
