#pragma once

// Small PNG and JPEG streams built chunk by chunk and segment by segment.

#include <QByteArray>
#include <QList>

#include <zlib.h>

namespace bytes {

inline QByteArray bigEndian32(quint32 value)
{
    const char raw[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(raw, 4);
}

inline QByteArray pngSignature()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8);
}

// A chunk with its real CRC; lengthField replaces the true length when given.
inline QByteArray chunk(const QByteArray& type, const QByteArray& data, qint64 lengthField = -1)
{
    const QByteArray typed = type + data;
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
    return bigEndian32(quint32(lengthField < 0 ? data.size() : lengthField)) + typed + bigEndian32(crc);
}

inline QByteArray ihdr()
{
    return chunk("IHDR", QByteArray::fromHex("00000001000000010800000000"));
}

inline QByteArray idat()
{
    return chunk("IDAT", QByteArray::fromHex("789c636000000002000162"));
}

inline QByteArray iend()
{
    return chunk("IEND", {});
}

// Signature, header, the given chunks, one data chunk and the end chunk.
inline QByteArray png(const QList<QByteArray>& chunks)
{
    QByteArray out = pngSignature() + ihdr();
    for (const QByteArray& c : chunks)
        out += c;
    return out + idat() + iend();
}

// Marker, length (counting itself) and payload.
inline QByteArray segment(uchar marker, const QByteArray& payload)
{
    const int length = int(payload.size()) + 2;
    const char raw[] = {char(0xff), char(marker), char(length >> 8), char(length & 0xff)};
    return QByteArray(raw, 4) + payload;
}

inline QByteArray app0()
{
    return segment(0xe0, QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
}

// A table, a frame header, then the scan with its data and EOI.
inline QByteArray frameAndScan()
{
    return segment(0xdb, QByteArray(65, '\x01')) + segment(0xc0, QByteArray::fromHex("0800010001011100"))
        + segment(0xda, QByteArray::fromHex("010100003f00")) + QByteArray::fromHex("d2cfff00a0ffd9");
}

inline QByteArray jpeg(const QList<QByteArray>& segments)
{
    QByteArray out("\xff\xd8", 2);
    for (const QByteArray& s : segments)
        out += s;
    return out + frameAndScan();
}

} // namespace bytes
