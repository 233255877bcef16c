#pragma once

#include <QString>

#include <optional>

// The settings of one image conversion (the image tools' engine runs them), and
// the failures of the image engines and of the shared decoding and encoding
// helpers, as plain values with their English texts; the tools look the texts up.
struct ImageConversion {
    enum class Format { png, jpeg, heic, tiff, webp };

    class Failure;

    Format format = Format::jpeg;
    // 0 to 1, for the formats that use one.
    double quality = 0.85;
    // The limit of the longer edge; none, 0 or below means none.
    std::optional<int> maxPixelSize;
    // PNG, JPEG, HEIC and TIFF carry the source's properties; WebP never does.
    bool keepMetadata = false;

    friend bool operator==(const ImageConversion&, const ImageConversion&) = default;
};

class ImageConversion::Failure {
public:
    enum class Case { encodingFailed, unreadableImage, webpDimensionExceeded };

    static Failure encodingFailed(QString message) { return Failure(Case::encodingFailed, std::move(message)); }
    static const Failure unreadableImage;
    static const Failure webpDimensionExceeded;

    Case errorCase() const { return case_; }
    // The English text; for encodingFailed the carried message.
    QString errorDescription() const;

    friend bool operator==(const Failure&, const Failure&) = default;

private:
    Failure(Case c, QString message = {}) : case_(c), message_(std::move(message)) {}

    Case case_;
    QString message_;
};

inline const ImageConversion::Failure ImageConversion::Failure::unreadableImage{Case::unreadableImage};
inline const ImageConversion::Failure ImageConversion::Failure::webpDimensionExceeded{Case::webpDimensionExceeded};

namespace BackgroundRemoval {

enum class Failure { unreadableImage, noForegroundDetected, renderingFailed, encodingFailed };

QString errorDescription(Failure failure);

} // namespace BackgroundRemoval
