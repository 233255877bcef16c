#pragma once

#include <QString>
#include <optional>

// The built-in panel's backlight under /sys/class/backlight: read from sysfs,
// set through the login manager, which lets the session's user change it.
class BacklightBrightness {
public:
    explicit BacklightBrightness(QString root = QStringLiteral("/sys/class/backlight"));

    // The device's name ("intel_backlight"); empty when there is none.
    QString deviceName() const;
    bool isAvailable() const { return !deviceName().isEmpty(); }
    // actual_brightness ÷ max_brightness, clamped to 0…1; none when unreadable.
    std::optional<double> brightness() const;
    // False when the login manager refused or is absent.
    bool setBrightness(double level) const;

private:
    QString root_;
    // The device is looked for once; machines do not grow backlights.
    mutable std::optional<QString> device_;
};
