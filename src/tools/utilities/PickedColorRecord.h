#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The text form a picked colour is copied as, stored as its raw value.
enum class ColorCopyFormat { hex, rgb, hsl };

namespace ColorCopyFormats {
const QList<ColorCopyFormat>& allCases();
QString toString(ColorCopyFormat format);
std::optional<ColorCopyFormat> fromString(const QString& rawValue);
} // namespace ColorCopyFormats

// One sampled colour: sRGB components in 0…1 and when it was picked.
struct PickedColorRecord {
    QUuid id;
    double red = 0;
    double green = 0;
    double blue = 0;
    QDateTime pickedAt;

    // A new id; each component clamped to 0…1 (a NaN counts as 0).
    static PickedColorRecord make(double red, double green, double blue, const QDateTime& pickedAt);

    QString hexString() const;
    QString rgbString() const;
    QString hslString() const;
    QString text(ColorCopyFormat format) const;
    // Opaque sRGB.
    QColor color() const;

    friend bool operator==(const PickedColorRecord&, const PickedColorRecord&) = default;
};

// Hue in degrees (0…359), saturation and lightness in percent, each rounded.
struct HslValues {
    int hue = 0;
    int saturation = 0;
    int lightness = 0;
    friend bool operator==(const HslValues&, const HslValues&) = default;
};
HslValues hslValues(double red, double green, double blue);

// The recent list as a JSON array: "id" upper-case, "pickedAt" in seconds since
// 2001-01-01 UTC. Decoding is all or nothing: one bad record gives none.
QByteArray encodeRecentColors(const QList<PickedColorRecord>& records);
std::optional<QList<PickedColorRecord>> decodeRecentColors(const QByteArray& json);
