#pragma once

#include "tools/images/engine/SubjectSegmenter.h"

#include <QString>

#include <memory>
#include <mutex>

// The ISNet model that scripts/install-models puts beside the program
// (isnet.onnx), run with OpenCV's dnn module on a 1024 × 1024 copy of the
// image. A missing or unreadable model fails each run with a message naming
// the script; nothing is made up in its place.
class ISNetSegmenter final : public SubjectSegmenter {
public:
    explicit ISNetSegmenter(QString modelsFolder = installedModelsFolder());
    ~ISNetSegmenter() override;

    static constexpr int inputSide = 1024;
    static constexpr char modelFileName[] = "isnet.onnx";
    // <program folder>/../share/brimora/models
    static QString installedModelsFolder();
    static QString notInstalledMessage();

    std::expected<SubjectMask, JobError> segment(const QImage& image) override;
    int modelInputSide() const override { return inputSide; }
    void releaseModel() override;
    bool isModelLoaded() const override;

private:
    struct Net;
    const QString folder_;
    mutable std::mutex mutex_;
    std::unique_ptr<Net> net_;
};
