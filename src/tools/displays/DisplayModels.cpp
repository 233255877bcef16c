/*
 * Turns display records, brightness modes and raw EDID bytes into stored text and back. Encoding
 * and decoding of the record list mirror each other, so a key renamed on one side must be renamed
 * on the other. The functions hold no state, and input that can't be read yields an empty
 * optional, zeros or an empty string.
 */
#include "tools/displays/DisplayModels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString toString(BrightnessControlMode mode)
{
    switch (mode) {
    case BrightnessControlMode::appleNative:
        return QStringLiteral("appleNative");
    case BrightnessControlMode::ddcHardware:
        return QStringLiteral("ddcHardware");
    // Shares the final return, so a value outside the enum also reads as softwareDimming.
    case BrightnessControlMode::softwareDimming:
        break;
    }
    return QStringLiteral("softwareDimming");
}

std::optional<BrightnessControlMode> brightnessControlModeFromString(const QString& text)
{
    // Matching through toString keeps both directions in step, but a new mode must be added to
    // this list to be found. The match is case-sensitive.
    for (auto mode : {BrightnessControlMode::appleNative, BrightnessControlMode::ddcHardware,
                      BrightnessControlMode::softwareDimming}) {
        if (toString(mode) == text)
            return mode;
    }
    return std::nullopt;
}

QByteArray SoftDisabledDisplayRecord::encodeList(const std::vector<SoftDisabledDisplayRecord>& records)
{
    QJsonArray array;
    for (const auto& record : records) {
        // The cast selects QJsonValue's 64-bit constructor, so ids above 2147483647 stay positive.
        QJsonObject object{{QStringLiteral("id"), qint64(record.id)},
                           {QStringLiteral("persistentKey"), record.persistentKey},
                           {QStringLiteral("name"), record.name}};
        if (record.turnedOffByBrimora)
            object.insert(QStringLiteral("turnedOffByBrimora"), true);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<std::vector<SoftDisabledDisplayRecord>> SoftDisabledDisplayRecord::decodeList(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    std::vector<SoftDisabledDisplayRecord> records;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(QStringLiteral("id"));
        const QJsonValue key = object.value(QStringLiteral("persistentKey"));
        const QJsonValue name = object.value(QStringLiteral("name"));
        // A missing or non-numeric id becomes -1.
        const double number = id.toDouble(-1);
        // JSON numbers are doubles, so a fraction such as 1.5 is refused, as is anything above the
        // largest quint32. The range tests come before the qint64 cast, which is undefined for
        // huge values. One bad entry rejects the whole list.
        if (!value.isObject() || !id.isDouble() || number < 0 || number > 4294967295.0 || number != qint64(number)
            || !key.isString() || !name.isString())
            return std::nullopt;
        records.push_back({quint32(number), key.toString(), name.toString(),
                           object.value(QStringLiteral("turnedOffByBrimora")).toBool(false)});
    }
    return records;
}

namespace DisplayEdid {

QString persistentKey(const QByteArray& edid, const QString& connector)
{
    quint32 vendor = 0, model = 0, serial = 0;
    if (edid.size() >= 16) {
        // Going through quint8 stops a signed char such as 0x80 from being sign-extended.
        auto byte = [&](int i) { return quint32(quint8(edid[i])); };
        // Bytes 0x12 0x34 give 0x1234, which is 4660.
        vendor = byte(8) << 8 | byte(9);
        model = byte(10) | byte(11) << 8;
        serial = byte(12) | byte(13) << 8 | byte(14) << 16 | byte(15) << 24;
    }
    const QString key = QStringLiteral("%1-%2-%3").arg(vendor).arg(model).arg(serial);
    // With connector "DP-1", numbers 4660, 1 and serial 0 give "4660-1-0-DP-1"; serial 7 gives
    // "4660-1-7".
    return serial != 0 || connector.isEmpty() ? key : key + QLatin1Char('-') + connector;
}

QString descriptorText(const QByteArray& edid, quint8 tag)
{
    // Visits offsets 54, 72, 90 and 108, as far as the data reaches.
    for (int offset = 54; offset + 18 <= 126 && offset + 18 <= edid.size(); offset += 18) {
        const char* d = edid.constData() + offset;
        // Three leading zero bytes tell a text descriptor from a timing entry.
        if (d[0] != 0 || d[1] != 0 || d[2] != 0 || quint8(d[3]) != tag)
            continue;
        // The text field is 13 bytes after a five-byte header; a newline ends shorter text.
        QByteArray text(d + 5, 13);
        const int end = text.indexOf('\n');
        if (end >= 0)
            text.truncate(end);
        return QString::fromLatin1(text).trimmed();
    }
    return {};
}

} // namespace DisplayEdid
