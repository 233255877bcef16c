/*
 * Reads a colour from copied text and writes it out again as hex, CSS or a Color literal. Text
 * that starts with "#" goes to parseHex; anything else must match the rgb pattern, whose captured
 * tokens channel scales to 0...1. Values out of range are refused, not clamped. The writers share
 * toByte and isOpaque, so they agree on rounding and on when alpha is left out.
 */
#include "tools/clipboard/ClipboardColorInfo.h"

#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Anchored at both ends, so a colour inside a longer text does not match. Signs are not accepted,
// which keeps negative values out. The fourth group, alpha, is optional.
const QRegularExpression& rgbColorPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^rgba?\(\s*([0-9]+(?:\.[0-9]+)?%?)\s*,\s*([0-9]+(?:\.[0-9]+)?%?)\s*,\s*([0-9]+(?:\.[0-9]+)?%?))"
                       R"((?:\s*,\s*([0-9]+(?:\.[0-9]+)?%?))?\s*\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A percentage within 0...100 over 100, else a number within 0...plainMaximum over plainDivisor.
std::optional<double> channel(const QString& token, double plainMaximum, double plainDivisor)
{
    const bool percent = token.endsWith(QLatin1Char('%'));
    bool ok = false;
    const double value = (percent ? token.chopped(1) : token).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // For a colour channel "50%" gives 0.5 and "128" gives 128 / 255, about 0.502, while "101%"
    // and "256" give none.
    if (percent)
        return value <= 100 ? std::optional(value / 100) : std::nullopt;
    return value <= plainMaximum ? std::optional(value / plainDivisor) : std::nullopt;
}

std::optional<ClipboardColorInfo> parseHex(const QString& digits)
{
    // isxdigit is defined only for unsigned char values and EOF, so characters beyond ASCII are
    // passed as 0, which is not a hex digit.
    for (QChar c : digits)
        if (!std::isxdigit(c.unicode() < 128 ? int(c.unicode()) : 0))
            return std::nullopt;
    QString full;
    // Short forms double each digit: "F80" becomes "FF8800".
    if (digits.size() == 3 || digits.size() == 4) {
        for (QChar c : digits)
            full += QString(2, c);
    } else if (digits.size() == 6 || digits.size() == 8) {
        full = digits;
    } else {
        return std::nullopt;
    }
    // With opaque alpha added, both lengths share the shifts below: FF8800FF gives red 1, green
    // 136 / 255, blue 0 and alpha 1. Eight digits just fill 32 bits.
    if (full.size() == 6)
        full += QStringLiteral("FF");
    const uint value = full.toUInt(nullptr, 16);
    return ClipboardColorInfo{((value >> 24) & 0xFF) / 255.0, ((value >> 16) & 0xFF) / 255.0,
                              ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

// Rounds to the nearest byte: 0.5 gives 127.5 and so 128.
int toByte(double value) { return std::clamp(int(std::round(value * 255)), 0, 255); }

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString hex2(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

// An alpha byte of FE is 254 / 255, about 0.996, and still counts as translucent; of the byte
// values only FF is opaque.
bool isOpaque(double alpha) { return alpha >= 0.999; }

} // namespace

std::optional<ClipboardColorInfo> ClipboardColorInfo::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 64 || trimmed.contains(QLatin1Char('\n'))
        || trimmed.contains(QLatin1Char('\r')))
        return std::nullopt;
    if (trimmed.startsWith(QLatin1Char('#')))
        return parseHex(trimmed.mid(1));

    const QRegularExpressionMatch match = rgbColorPattern().match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    ClipboardColorInfo color;
    double* channels[] = {&color.red, &color.green, &color.blue};
    for (int i = 0; i < 3; ++i) {
        const auto value = channel(match.captured(i + 1), 255, 255);
        if (!value)
            return std::nullopt;
        *channels[i] = *value;
    }
    // "rgba(" demands an alpha value, while "rgb(" may have one or go without.
    if (match.capturedLength(4) == 0) {
        if (trimmed.toLower().startsWith(QStringLiteral("rgba(")))
            return std::nullopt;
        color.alpha = 1;
    } else {
        const auto alpha = channel(match.captured(4), 1, 1);
        if (!alpha)
            return std::nullopt;
        color.alpha = *alpha;
    }
    return color;
}

QString ClipboardColorInfo::hexString() const
{
    QString text = QLatin1Char('#') + hex2(toByte(red)) + hex2(toByte(green)) + hex2(toByte(blue));
    if (!isOpaque(alpha))
        text += hex2(toByte(alpha));
    return text;
}

// Channels are written as bytes but alpha as a fraction with two decimals, so an alpha byte of 80
// comes out as 0.50.
QString ClipboardColorInfo::cssString() const
{
    const QString channels = QString::number(toByte(red)) + QStringLiteral(", ") + QString::number(toByte(green))
                             + QStringLiteral(", ") + QString::number(toByte(blue));
    if (isOpaque(alpha))
        return QStringLiteral("rgb(") + channels + QLatin1Char(')');
    return QStringLiteral("rgba(") + channels + QStringLiteral(", ") + fixed(alpha, 2) + QLatin1Char(')');
}

QString ClipboardColorInfo::colorLiteralString() const
{
    QString text = QStringLiteral("Color(red: ") + fixed(red, 3) + QStringLiteral(", green: ") + fixed(green, 3)
                   + QStringLiteral(", blue: ") + fixed(blue, 3);
    if (!isOpaque(alpha))
        text += QStringLiteral(", opacity: ") + fixed(alpha, 2);
    return text + QLatin1Char(')');
}
