#include "tools/images/engine/ISNetSegmenter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

struct ISNetSegmenter::Net {
    cv::dnn::Net net;
};

ISNetSegmenter::ISNetSegmenter(QString modelsFolder) : folder_(std::move(modelsFolder)) {}

ISNetSegmenter::~ISNetSegmenter() = default;

QString ISNetSegmenter::installedModelsFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/brimora/models");
}

QString ISNetSegmenter::notInstalledMessage()
{
    return QStringLiteral("Background removal needs its AI model, which is not installed. Run Brimora's set-up command again (scripts/run in the Brimora folder) to add it.");
}

std::expected<SubjectMask, JobError> ISNetSegmenter::segment(const QImage& image)
{
    if (image.isNull())
        return std::unexpected(JobError::systemFailure(notInstalledMessage()));
    std::lock_guard lock(mutex_);
    if (!net_) {
        const QString path = folder_ + QLatin1Char('/') + QLatin1String(modelFileName);
        if (!QFileInfo(path).isFile())
            return std::unexpected(JobError::systemFailure(notInstalledMessage()));
        try {
            cv::dnn::Net net = cv::dnn::readNetFromONNX(QFile::encodeName(path).toStdString());
            if (net.empty())
                return std::unexpected(JobError::systemFailure(notInstalledMessage()));
            net_ = std::make_unique<Net>(Net{std::move(net)});
        } catch (const std::exception&) { // OpenCV's errors; the base needs nothing of the library
            return std::unexpected(JobError::systemFailure(notInstalledMessage()));
        }
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const cv::Mat frame(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                        size_t(rgb.bytesPerLine()));
    try {
        // The model reads (value - 128) / 256 per channel, in RGB order.
        net_->net.setInput(cv::dnn::blobFromImage(frame, 1.0 / 256, cv::Size(inputSide, inputSide),
                                                  cv::Scalar(128, 128, 128), false, false));
        const cv::Mat output = net_->net.forward("output");
        if (output.total() != size_t(inputSide) * inputSide || output.type() != CV_32F)
            return std::unexpected(JobError::systemFailure(notInstalledMessage()));
        SubjectMask mask;
        mask.width = inputSide;
        mask.height = inputSide;
        mask.values.resize(output.total());
        const auto* values = output.ptr<float>();
        std::transform(values, values + output.total(), mask.values.begin(),
                       [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); });
        return mask;
    } catch (const std::exception& error) {
        return std::unexpected(JobError::systemFailure(QString::fromUtf8(error.what())));
    }
}

void ISNetSegmenter::releaseModel()
{
    std::lock_guard lock(mutex_);
    net_.reset();
}

bool ISNetSegmenter::isModelLoaded() const
{
    std::lock_guard lock(mutex_);
    return net_ != nullptr;
}
