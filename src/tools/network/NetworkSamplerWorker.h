#pragma once

#include "tools/network/NetworkRateCalculator.h"
#include "tools/network/NetworkSystemSampler.h"

#include <functional>
#include <memory>
#include <optional>

class NetworkChangeWatch;

// One complete sampling pass: read the counters (and the interfaces and the
// default route when they may have changed), turn the counters into rates and
// work out what the popover shows. Lives on the
// sampler thread; nothing else touches it.
class NetworkSamplerWorker {
public:
    using Clock = std::function<double()>;

    explicit NetworkSamplerWorker(NetworkSystemSource source = NetworkSystemSource::system(),
                                  Clock clock = &monotonicSeconds, int counterBits = 64);
    ~NetworkSamplerWorker();

    NetworkSample sample(bool includeHistory);
    void resetSession() { calculator.resetSession(); }

    static double monotonicSeconds();

    NetworkRateCalculator calculator;
    bool shouldIncludeHistory = false;

private:
    NetworkSystemSource source_;
    Clock clock_;
    std::optional<QHash<QString, QString>> cachedInterfaceNames_;
    // The interfaces with their flags, addresses and kinds, and the default
    // route, as last read; kept while the kernel reports no change.
    struct Topology {
        QList<NetworkInterfaceSnapshot> interfaces;
        NetworkPrimaryInterface primary;
    };
    std::optional<Topology> topology_;
    std::unique_ptr<NetworkChangeWatch> changes_;
    std::unique_ptr<KernelTableReader> counterTable_;
};
