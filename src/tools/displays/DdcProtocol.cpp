/*
 * Builds the DDC/CI request frames, checks and decodes monitor replies, and reads identity fields
 * from an EDID base block. The functions keep no state and do no bus access, so they can be called
 * in any order. Both parsers check the whole input before taking a value from it and answer with
 * nullopt otherwise.
 */
#include "tools/displays/DdcProtocol.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr quint8 hostAddress = 0x51;
constexpr quint8 displayAddress = 0x6E;

quint8 byteAt(const QByteArray& bytes, int index) { return quint8(bytes.at(index)); }
} // namespace

QByteArray DdcProtocol::getVCPRequest(quint8 vcp)
{
    QByteArray frame;
    frame.append(char(hostAddress)).append(char(0x82)).append(char(0x01)).append(char(vcp));
    // 0xBC is the fixed part of the checksum, 6E ^ 51 ^ 82 ^ 01. For vcp 0x10 the last byte is
    // 0xAC.
    frame.append(char(vcp ^ 0xBC));
    return frame;
}

QByteArray DdcProtocol::setVCPRequest(quint8 vcp, quint16 value)
{
    const quint8 high = quint8(value >> 8), low = quint8(value & 0xFF);
    QByteArray frame;
    frame.append(char(hostAddress)).append(char(0x84)).append(char(0x03)).append(char(vcp));
    frame.append(char(high)).append(char(low)).append(char(vcp ^ high ^ low ^ 0xB8));
    return frame;
}

std::optional<VCPReading> DdcProtocol::parseVCPReply(const QByteArray& reply, quint8 vcp)
{
    // The mask 0x78 demands a length of at least 8 in byte 1, so an empty reply with 0x80 there is
    // refused.
    if (reply.size() < 11 || byteAt(reply, 0) != displayAddress || (byteAt(reply, 1) & 0x78) == 0
        || byteAt(reply, 2) != 0x02 || byteAt(reply, 3) != 0x00 || byteAt(reply, 4) != vcp)
        return std::nullopt;
    quint8 check = 0;
    for (int i = 0; i <= 10; ++i)
        check ^= byteAt(reply, i);
    // A reply's checksum folds in the virtual host address 0x50.
    if (check != 0x50)
        return std::nullopt;
    const quint16 maximum = quint16(byteAt(reply, 6) << 8 | byteAt(reply, 7));
    const quint16 current = quint16(byteAt(reply, 8) << 8 | byteAt(reply, 9));
    if (maximum == 0)
        return std::nullopt;
    return VCPReading{std::min(current, maximum), maximum};
}

std::optional<EDIDInfo> DdcProtocol::parseEDID(const QByteArray& edid)
{
    static const quint8 header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    // The cast matters where char is signed: 0xFF would otherwise compare as -1.
    if (edid.size() < 128 || !std::equal(header, header + 8, edid.begin(), [](quint8 a, char b) { return a == quint8(b); }))
        return std::nullopt;
    quint8 sum = 0;
    // The 8-bit sum wraps, so it is the total modulo 256.
    for (int i = 0; i < 128; ++i)
        sum += byteAt(edid, i);
    if (sum != 0)
        return std::nullopt;
    EDIDInfo info;
    // The manufacturer is stored high byte first, the product code and serial number low byte
    // first.
    info.manufacturerID = quint32(byteAt(edid, 8)) << 8 | byteAt(edid, 9);
    info.productCode = quint32(byteAt(edid, 10)) | quint32(byteAt(edid, 11)) << 8;
    info.serialNumber = quint32(byteAt(edid, 12)) | quint32(byteAt(edid, 13)) << 8 | quint32(byteAt(edid, 14)) << 16
        | quint32(byteAt(edid, 15)) << 24;
    // Four 18-byte descriptors; one that doesn't start with three zero bytes holds no text.
    for (int offset : {54, 72, 90, 108}) {
        if (byteAt(edid, offset) != 0 || byteAt(edid, offset + 1) != 0 || byteAt(edid, offset + 2) != 0)
            continue;
        const quint8 tag = byteAt(edid, offset + 3);
        if (tag != 0xFC && tag != 0xFF)
            continue;
        QByteArray text;
        bool ascii = true;
        for (int i = offset + 5; i < offset + 18; ++i) {
            const quint8 c = byteAt(edid, i);
            if (c == 0x00 || c == 0x0A)
                break;
            ascii = ascii && c < 0x80;
            text.append(char(c));
        }
        const QString trimmed = QString::fromLatin1(text).trimmed();
        if (!ascii || trimmed.isEmpty())
            continue;
        auto& slot = tag == 0xFC ? info.productName : info.serialString;
        // The first usable text of each kind wins.
        if (!slot)
            slot = trimmed;
    }
    return info;
}

quint16 ddcRawValue(double fraction, quint16 maximum)
{
    if (maximum == 0)
        return 0;
    // NaN is caught first because clamp would pass it through. A fraction of 0.5 with maximum 75
    // gives 37.5, sent as 38.
    const double clamped = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    return quint16(std::lround(clamped * maximum));
}
