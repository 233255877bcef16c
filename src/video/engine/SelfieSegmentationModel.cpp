/*
 * Turns a camera frame into a person matte with one of two ONNX networks, chosen by the frame's
 * shape. personMatte asks model() for the network, which is read from disk at the first request
 * and kept. Failures to load or run are logged and end in a null image, not an exception. Loading
 * and inference change shared state without a lock here, so calls must come one at a time, as
 * CameraSegmentationSession arranges.
 */
#include "video/engine/SelfieSegmentationModel.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <exception>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString generalModelFile = QStringLiteral("selfie_segmentation.onnx");
const QString landscapeModelFile = QStringLiteral("selfie_segmentation_landscape.onnx");

} // namespace

struct SelfieSegmentationModel::Model {
    QString fileName;
    cv::Size inputSize;
    // Set at the first load attempt, whatever its outcome; tried without a net means the model
    // failed and stays unavailable for this object's lifetime.
    bool tried = false;
    std::optional<cv::dnn::Net> net;
};

SelfieSegmentationModel::SelfieSegmentationModel(QString modelsFolder)
    : folder(std::move(modelsFolder)),
      general(std::make_unique<Model>(Model{generalModelFile, {256, 256}})),
      landscape(std::make_unique<Model>(Model{landscapeModelFile, {256, 144}}))
{
}

SelfieSegmentationModel::~SelfieSegmentationModel() = default;

QString SelfieSegmentationModel::installedModelsFolder()
{
    // The program folder is only known once the QCoreApplication exists.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/brimora/models");
}

bool SelfieSegmentationModel::modelsInstalled(const QString& modelsFolder)
{
    return QFileInfo(modelsFolder + QLatin1Char('/') + generalModelFile).isFile()
        && QFileInfo(modelsFolder + QLatin1Char('/') + landscapeModelFile).isFile();
}

SelfieSegmentationModel::Model& SelfieSegmentationModel::model(bool wide)
{
    Model& chosen = wide ? *landscape : *general;
    if (chosen.tried)
        return chosen;
    // Set before loading, so a missing or unreadable file is looked for and logged once, not again
    // for each camera frame.
    chosen.tried = true;
    const QString path = folder + QLatin1Char('/') + chosen.fileName;
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcVideo, "Person segmentation model %s is missing (scripts/install-models installs it); "
                 "the camera is drawn as a plain bubble",
                 qPrintable(path));
        return chosen;
    }
    try {
        cv::dnn::Net net = cv::dnn::readNetFromONNX(QFile::encodeName(path).toStdString());
        if (!net.empty())
            chosen.net = std::move(net);
        else
            qCWarning(lcVideo, "Person segmentation model %s holds no network", qPrintable(path));
        if (chosen.net)
            qCDebug(lcVideo, "Person segmentation model %s loaded (%s frames)", qPrintable(path),
                    wide ? "landscape" : "square");
    } catch (const std::exception& error) {
        qCWarning(lcVideo, "Person segmentation model %s could not be read: %s", qPrintable(path), error.what());
    }
    return chosen;
}

QImage SelfieSegmentationModel::personMatte(const QImage& cameraFrame)
{
    if (cameraFrame.isNull())
        return {};
    // A square frame counts as not wide and goes to the general model.
    Model& chosen = model(cameraFrame.width() > cameraFrame.height());
    if (!chosen.net)
        return {};
    const QImage rgb = cameraFrame.convertToFormat(QImage::Format_RGB888);
    // The Mat borrows the pixels of rgb, which must therefore outlive it. The row stride is passed
    // because QImage pads rows to 4 bytes: 250 pixels take 750 bytes but occupy 752.
    const cv::Mat frame(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                        size_t(rgb.bytesPerLine()));
    try {
        // Scales bytes to 0–1 and stretches the whole frame to the input size without cropping.
        // Red and blue are not swapped, as the frame is already RGB.
        chosen.net->setInput(cv::dnn::blobFromImage(frame, 1.0 / 255, chosen.inputSize, cv::Scalar(), false, false));
        const cv::Mat output = chosen.net->forward();
        const int height = chosen.inputSize.height;
        const int width = chosen.inputSize.width;
        // The loop below reads exactly one float per matte pixel, so an output of another size or
        // type is refused before it is indexed.
        if (output.total() != size_t(width) * size_t(height) || output.type() != CV_32F)
            return {};
        QImage matte(width, height, QImage::Format_Grayscale8);
        const auto* probability = output.ptr<float>();
        for (int y = 0; y < height; ++y) {
            uchar* line = matte.scanLine(y);
            for (int x = 0; x < width; ++x) {
                const float p = probability[y * width + x];
                // NaN counts as no person, and clamping keeps the result within a byte: 0.5
                // becomes 128, 1.2 becomes 255.
                line[x] = uchar(std::lround(std::clamp(std::isnan(p) ? 0.0f : p, 0.0f, 1.0f) * 255));
            }
        }
        return matte;
    } catch (const std::exception& error) {
        qCWarning(lcVideo, "Person segmentation failed: %s", error.what());
        return {};
    }
}

std::shared_ptr<CameraSegmentationSession> makeCameraSegmentationSession()
{
    // No network is read here; that waits for the first frame, which takes correspondingly longer.
    return std::make_shared<CameraSegmentationSession>(std::make_shared<SelfieSegmentationModel>());
}
