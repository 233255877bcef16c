#pragma once

#include "video/engine/RenderScene.h"

#include <QString>

#include <memory>

// Person mattes from the selfie segmentation models that scripts/install-models
// puts beside the program, run with OpenCV's dnn module: the landscape model
// (256 × 144) for frames wider than tall, the general one (256 × 256) otherwise.
// Each model is loaded on first use; a model that is missing or cannot be read
// gives no matte, and the camera is drawn as a plain bubble.
class SelfieSegmentationModel final : public PersonSegmenter {
public:
    explicit SelfieSegmentationModel(QString modelsFolder = installedModelsFolder());
    ~SelfieSegmentationModel() override;

    // <program folder>/../share/brimora/models
    static QString installedModelsFolder();
    // Whether both models are in the folder, so a person can be cut out at all.
    static bool modelsInstalled(const QString& modelsFolder = installedModelsFolder());

    // Grayscale8 at the model's own size; null without a usable model.
    QImage personMatte(const QImage& cameraFrame) override;

private:
    struct Model;
    Model& model(bool landscape);

    const QString folder;
    std::unique_ptr<Model> general;
    std::unique_ptr<Model> landscape;
};

// A session over a model of its own, for every frame of one composition.
std::shared_ptr<CameraSegmentationSession> makeCameraSegmentationSession();
