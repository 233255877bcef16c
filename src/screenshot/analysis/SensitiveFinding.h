#pragma once

#include <QRectF>
#include <QString>
#include <QUuid>

#include <array>
#include <cstddef>
#include <optional>

class Hasher;

// Private data found in a screenshot: the matched text (unmasked) and the area
// to hide, normalised to the whole analysed image, top-left origin.
struct SensitiveFinding {
    // Raw values "Email", "Phone", "Card", "IP Address", "API Key", "URL", "Face".
    enum class Kind { email, phone, card, ip, apiKey, url, face };
    static constexpr std::size_t kindCount = 7;
    static const std::array<Kind, kindCount> allKinds;

    QUuid id;
    Kind kind = Kind::email;
    QString preview;
    QRectF normRect;

    friend bool operator==(const SensitiveFinding& a, const SensitiveFinding& b);
};

QString toString(SensitiveFinding::Kind kind);
std::optional<SensitiveFinding::Kind> sensitiveKindFromString(const QString& raw);

void hashInto(Hasher& hasher, const SensitiveFinding& finding);
size_t qHash(const SensitiveFinding& finding, size_t seed = 0);
