#pragma once

#include <QList>
#include <QString>

#include <optional>

// How long keep-awake holds the screen, stored as the case name.
enum class KeepAwakeDuration { minutes15, minutes30, hour1, hours2, hours5, indefinite };

namespace KeepAwakeDurations {
const QList<KeepAwakeDuration>& allCases();
QString toString(KeepAwakeDuration duration);
std::optional<KeepAwakeDuration> fromString(const QString& rawValue);
// None for indefinite.
std::optional<int> seconds(KeepAwakeDuration duration);
// The activation toast's English subtitle, looked up by the caller.
QString label(KeepAwakeDuration duration);
} // namespace KeepAwakeDurations

// Why the last hold ended; lowBattery carries the measured percentage.
struct KeepAwakeReleaseReason {
    enum class Kind { lowBattery, manual, timerExpired, appTerminating };
    Kind kind = Kind::manual;
    int percent = 0;

    static KeepAwakeReleaseReason lowBattery(int percent) { return {Kind::lowBattery, percent}; }
    static KeepAwakeReleaseReason manual() { return {Kind::manual, 0}; }
    static KeepAwakeReleaseReason timerExpired() { return {Kind::timerExpired, 0}; }
    static KeepAwakeReleaseReason appTerminating() { return {Kind::appTerminating, 0}; }

    friend bool operator==(const KeepAwakeReleaseReason&, const KeepAwakeReleaseReason&) = default;
};
