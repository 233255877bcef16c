#pragma once

#include <QByteArrayView>

// Big-endian numbers inside byte streams (PNG chunks, JPEG segments, HEIF boxes).
// The caller has checked that the bytes are there.
inline quint32 bigEndian32(QByteArrayView data, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(data.data()) + at;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

inline quint16 bigEndian16(QByteArrayView data, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(data.data()) + at;
    return quint16(p[0] << 8 | p[1]);
}
