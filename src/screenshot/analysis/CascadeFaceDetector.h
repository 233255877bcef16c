#pragma once

#include "screenshot/analysis/FaceDetector.h"

#include <QString>

// OpenCV's cascade detector with a frontal-face model. A model that cannot be
// loaded finds no faces. A loaded classifier keeps, besides the model, buffers
// the size of the last picture it scanned (a hundred megabytes for a large
// screen): it is kept for the next scan and freed by releaseIdle().
class CascadeFaceDetector : public FaceDetector {
public:
    // The frontal-face model the system's OpenCV data ships.
    static QString defaultModelPath();

    explicit CascadeFaceDetector(QString modelPath = defaultModelPath());
    std::vector<QRectF> detectFaces(const QImage& image) const override;

    // Frees the classifiers no scan holds (the purge's part, once the Studio is gone).
    static void releaseIdle();
    // Classifiers loaded and not in use.
    static std::size_t idleCount();

private:
    QString modelPath_;
};
