#pragma once

#include <QList>
#include <optional>

// The self-timer handed with every capture request; the value is the delay in seconds.
enum class CaptureTimerDelay { off = 0, threeSeconds = 3, fiveSeconds = 5, tenSeconds = 10 };

inline int seconds(CaptureTimerDelay delay) { return int(delay); }

// The delay of that many seconds; nothing for any other number.
std::optional<CaptureTimerDelay> captureTimerDelayFromRawValue(int rawValue);

// off, 3, 5, 10.
const QList<CaptureTimerDelay>& allCaptureTimerDelays();
