#pragma once

#include "platform/DisplayBackend.h"

#include <QString>

#include <optional>
#include <vector>

// One display mode as the system lists it.
struct DisplayModeDescriptor {
    QString id;
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    double refreshRate = 0;
    bool isHiDPI = false;
    bool isDefault = false;
    bool isSafe = false;
    bool isNative = false;
    bool isUsableForDesktop = false;

    // "60 Hz", or "59.94 Hz" when the rate is not a whole number.
    QString refreshLabel() const;
    friend bool operator==(const DisplayModeDescriptor&, const DisplayModeDescriptor&) = default;
};

// One resolution with every refresh rate the display offers for it.
struct DisplayResolutionOption {
    QString id;
    int width = 0;
    int height = 0;
    bool isHiDPI = false;
    bool isDefault = false;
    bool isSafe = false;
    DisplayModeDescriptor preferredMode;
    std::vector<DisplayModeDescriptor> refreshRates;
    friend bool operator==(const DisplayResolutionOption&, const DisplayResolutionOption&) = default;
};

namespace DisplayModeCatalog {

struct Key {
    int width = 0;
    int height = 0;
    bool isHiDPI = false;
    friend bool operator==(const Key&, const Key&) = default;
};

// X11 has no per-output scale: a mode is never HiDPI; a preferred mode is the
// default, native and safe one; interlaced and double-scan modes are not for the desktop.
DisplayModeDescriptor descriptor(const DisplayBackendMode& mode);
// "1920x1080@600-1x": width, height, rate × 10 rounded, scale.
QString descriptorID(int width, int height, double refreshRate, bool hiDPI);

std::vector<DisplayResolutionOption> sliderOptions(const std::vector<DisplayModeDescriptor>& modes, bool hiDPI);
std::vector<DisplayResolutionOption> allOptions(const std::vector<DisplayModeDescriptor>& modes);
std::vector<DisplayResolutionOption> groupedOptions(const std::vector<DisplayModeDescriptor>& modes);
std::optional<DisplayResolutionOption> makeOption(const Key& key, const std::vector<DisplayModeDescriptor>& modes);
std::vector<DisplayModeDescriptor> flattenedModes(const std::vector<DisplayResolutionOption>& options);
int sliderIndex(const std::optional<DisplayModeDescriptor>& mode, const std::vector<DisplayResolutionOption>& options);
std::optional<DisplayModeDescriptor> closestMode(const std::vector<DisplayModeDescriptor>& modes,
                                                 const std::optional<DisplayModeDescriptor>& current, bool hiDPI);

} // namespace DisplayModeCatalog
