#pragma once

#include "tools/displays/DisplayModeCatalog.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

enum class BrightnessControlMode { appleNative, ddcHardware, softwareDimming };
QString toString(BrightnessControlMode mode);
std::optional<BrightnessControlMode> brightnessControlModeFromString(const QString& text);

// One active display as the user sees it.
struct ManagedDisplay {
    quint32 id = 0;
    QString persistentKey;
    QString name;
    bool isBuiltIn = false;
    bool isMain = false;
    QRectF screenBounds;
    std::optional<DisplayModeDescriptor> currentMode;
    bool hasAnyHiDPIModes = false;
    std::vector<DisplayResolutionOption> sliderOptions;
    std::vector<DisplayResolutionOption> allOptions;
    BrightnessControlMode brightnessMode = BrightnessControlMode::softwareDimming;
    double brightness = 1;
    quint16 ddcBrightnessMax = 100;
    bool supportsDDCVolume = false;
    double volume = 0.5;
    quint16 ddcVolumeMax = 100;
    bool isMuted = false;
    friend bool operator==(const ManagedDisplay&, const ManagedDisplay&) = default;
};

// A connected display switched off in software. `turnedOffByBrimora` is kept
// beside the record's own keys (absent reads as false): only those are turned
// back on when Brimora quits, so a display switched off elsewhere stays off.
struct SoftDisabledDisplayRecord {
    quint32 id = 0;
    QString persistentKey;
    QString name;
    bool turnedOffByBrimora = false;
    friend bool operator==(const SoftDisabledDisplayRecord&, const SoftDisabledDisplayRecord&) = default;

    static QByteArray encodeList(const std::vector<SoftDisabledDisplayRecord>& records);
    // None when the data is not a JSON array of records.
    static std::optional<std::vector<SoftDisabledDisplayRecord>> decodeList(const QByteArray& data);
};

struct DDCCapabilitySnapshot {
    bool supportsBrightness = false;
    quint16 brightnessCurrent = 0;
    quint16 brightnessMax = 0;
    bool supportsVolume = false;
    quint16 volumeCurrent = 0;
    quint16 volumeMax = 0;
    bool isMuted = false;
    friend bool operator==(const DDCCapabilitySnapshot&, const DDCCapabilitySnapshot&) = default;
};

struct PendingResolutionRevert {
    quint32 displayID = 0;
    QString displayName;
    QString targetLabel;
    QString previousModeID;
    int secondsRemaining = 15;
    friend bool operator==(const PendingResolutionRevert&, const PendingResolutionRevert&) = default;
};

// What a display's EDID block says about it.
namespace DisplayEdid {
// Vendor (bytes 8–9, big-endian), model (10–11) and serial (12–15, both
// little-endian) in decimal joined by "-"; "0-0-0" without a readable EDID.
// Without a serial number the numbers name a model, not one monitor: two such
// monitors, or two outputs with no EDID, must not share their stored levels,
// so the connector the output has ("DP-1") follows, joined by "-".
QString persistentKey(const QByteArray& edid, const QString& connector);
// The text of the descriptor with this tag (0xFC name, 0xFF serial), trimmed; empty when absent.
QString descriptorText(const QByteArray& edid, quint8 tag);
} // namespace DisplayEdid
