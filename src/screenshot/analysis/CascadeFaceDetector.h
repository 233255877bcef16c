#pragma once

#include "screenshot/analysis/FaceDetector.h"

#include <QString>

// OpenCV's cascade detector with a frontal-face model. A model that cannot be
// loaded finds no faces.
class CascadeFaceDetector : public FaceDetector {
public:
    // The frontal-face model the system's OpenCV data ships.
    static QString defaultModelPath();

    explicit CascadeFaceDetector(QString modelPath = defaultModelPath());
    std::vector<QRectF> detectFaces(const QImage& image) const override;

private:
    QString modelPath_;
};
