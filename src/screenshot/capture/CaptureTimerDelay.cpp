/*
 * Maps whole seconds to self-timer choices by searching one fixed list, so a stored number becomes
 * a choice only when the list holds it.
 */
#include "screenshot/capture/CaptureTimerDelay.h"

std::optional<CaptureTimerDelay> captureTimerDelayFromRawValue(int rawValue)
{
    for (CaptureTimerDelay delay : allCaptureTimerDelays()) {
        // 3 gives threeSeconds; 4 matches nothing and falls through to nullopt.
        if (int(delay) == rawValue)
            return delay;
    }
    return std::nullopt;
}

const QList<CaptureTimerDelay>& allCaptureTimerDelays()
{
    static const QList<CaptureTimerDelay> all{CaptureTimerDelay::off, CaptureTimerDelay::threeSeconds,
                                              CaptureTimerDelay::fiveSeconds, CaptureTimerDelay::tenSeconds};
    return all;
}
