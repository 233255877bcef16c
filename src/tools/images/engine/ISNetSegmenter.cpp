#include "tools/images/engine/ISNetSegmenter.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

struct ISNetSegmenter::Net {
    cv::dnn::Net net;
    // The model's input, kept between runs: the net copies it in, and a fresh
    // one would fault in its pages on every run.
    cv::Mat blob;
};

namespace {

// The model reads (value - 128) / 256 per channel, as RGB planes of its square.
// The picture is scaled bilinearly as stored and laid out in one pass: the same
// values as widening, offsetting and splitting the scaled copy in turn, without
// the copies between. A 32-bit picture (what JPEG decodes to) is read in place
// rather than converted to RGB first; anything else is converted as before.
void fillInput(const QImage& image, cv::Mat& blob)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32 pixels are read as blue, green, red, unused bytes");
    const bool inPlace = image.format() == QImage::Format_RGB32;
    const QImage pixels = inPlace ? image : image.convertToFormat(QImage::Format_RGB888);
    const int channels = inPlace ? 4 : 3;
    const int redByte = inPlace ? 2 : 0;
    const int blueByte = inPlace ? 0 : 2;
    const cv::Mat stored(pixels.height(), pixels.width(), CV_8UC(channels), const_cast<uchar*>(pixels.constBits()),
                         size_t(pixels.bytesPerLine()));
    const int side = ISNetSegmenter::inputSide;
    cv::Mat scaled;
    cv::resize(stored, scaled, cv::Size(side, side), 0, 0, cv::INTER_LINEAR);
    const int shape[] = {1, 3, side, side};
    blob.create(4, shape, CV_32F);
    float* red = blob.ptr<float>(0, 0);
    float* green = blob.ptr<float>(0, 1);
    float* blue = blob.ptr<float>(0, 2);
    constexpr float scale = 1.0f / 256;
    for (int y = 0; y < side; ++y) {
        const uchar* pixel = scaled.ptr<uchar>(y);
        for (int x = 0; x < side; ++x, pixel += channels) {
            *red++ = (float(pixel[redByte]) - 128) * scale;
            *green++ = (float(pixel[1]) - 128) * scale;
            *blue++ = (float(pixel[blueByte]) - 128) * scale;
        }
    }
}

} // namespace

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
        if (!QFileInfo(path).isFile()) {
            qCDebug(lcImages, "Background removal model %s is missing", qPrintable(path));
            return std::unexpected(JobError::systemFailure(notInstalledMessage()));
        }
        try {
            cv::dnn::Net net = cv::dnn::readNetFromONNX(QFile::encodeName(path).toStdString());
            if (net.empty()) {
                qCDebug(lcImages, "Background removal model %s holds no network", qPrintable(path));
                return std::unexpected(JobError::systemFailure(notInstalledMessage()));
            }
            net_ = std::make_unique<Net>(Net{std::move(net)});
            qCDebug(lcImages, "Background removal model %s loaded", qPrintable(path));
        } catch (const std::exception& error) { // OpenCV's errors; the base needs nothing of the library
            qCDebug(lcImages, "Background removal model %s could not be read: %s", qPrintable(path), error.what());
            return std::unexpected(JobError::systemFailure(notInstalledMessage()));
        }
    }
    try {
        fillInput(image, net_->blob);
        net_->net.setInput(net_->blob);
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
