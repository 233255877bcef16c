#pragma once

#include "tools/network/NetworkRateCalculator.h"
#include "tools/network/NetworkSystemSampler.h"

#include <functional>
#include <optional>

// One complete sampling pass: read the interfaces and the default route, turn
// the counters into rates and work out what the popover shows. Lives on the
// sampler thread; nothing else touches it.
class NetworkSamplerWorker {
public:
    using Clock = std::function<double()>;

    explicit NetworkSamplerWorker(NetworkSystemSource source = {}, Clock clock = &monotonicSeconds,
                                  int counterBits = 64);

    NetworkSample sample(bool includeHistory);
    void resetSession() { calculator.resetSession(); }

    static double monotonicSeconds();

    NetworkRateCalculator calculator;
    bool shouldIncludeHistory = false;

private:
    NetworkSystemSource source_;
    Clock clock_;
    std::optional<QHash<QString, QString>> cachedInterfaceNames_;
};
