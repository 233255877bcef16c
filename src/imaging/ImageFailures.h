#pragma once

#include <QString>

// The failures of the image engines and of the shared decoding and encoding
// helpers, as plain values with their English texts; the tools look the texts up.

namespace ImageConversion {

class Failure {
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

inline const Failure Failure::unreadableImage{Case::unreadableImage};
inline const Failure Failure::webpDimensionExceeded{Case::webpDimensionExceeded};

} // namespace ImageConversion

namespace BackgroundRemoval {

enum class Failure { unreadableImage, noForegroundDetected, renderingFailed, encodingFailed };

QString errorDescription(Failure failure);

} // namespace BackgroundRemoval
