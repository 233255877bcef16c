#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The three VCP features Brimora drives; no other code is read or written.
enum class DDCControl : quint8 { brightness = 0x10, volume = 0x62, mute = 0x8D };

// A VCP reading: maximum > 0 and current ≤ maximum.
struct VCPReading {
    quint16 current = 0;
    quint16 maximum = 0;
    friend bool operator==(const VCPReading&, const VCPReading&) = default;
};

// What Brimora takes from a monitor's EDID base block.
struct EDIDInfo {
    quint32 manufacturerID = 0;
    quint32 productCode = 0;
    quint32 serialNumber = 0;
    std::optional<QString> productName;
    std::optional<QString> serialString;
};

// DDC/CI framing as written to the bus: the host address 0x51 first, then the
// message and its checksum (the XOR of 0x6E, 0x51 and the message bytes).
namespace DdcProtocol {
// 51 82 01 <vcp> <vcp XOR BC>
QByteArray getVCPRequest(quint8 vcp);
// 51 84 03 <vcp> <high> <low> <vcp XOR high XOR low XOR B8>
QByteArray setVCPRequest(quint8 vcp, quint16 value);
// The reading of a 12-byte reply to a request for `vcp`; none when the reply
// is short, of another kind, reports an error, names another code, fails its
// checksum or has a maximum of 0. A current value above the maximum reads as
// the maximum.
std::optional<VCPReading> parseVCPReply(const QByteArray& reply, quint8 vcp);
// None unless all 128 bytes are there, the header is right and the sum is 0.
std::optional<EDIDInfo> parseEDID(const QByteArray& edid);
} // namespace DdcProtocol

// 0 when maximum is 0; otherwise the fraction (clamped to 0…1, NaN as 0) times
// the maximum, halves away from zero.
quint16 ddcRawValue(double fraction, quint16 maximum);
