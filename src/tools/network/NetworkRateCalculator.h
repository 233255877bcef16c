#pragma once

#include "tools/network/NetworkSample.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

// Turns counter readings into rates, session totals and a bounded history.
// Counters of the given width wrap at 2^width; the kernel's 64-bit counters
// never do in practice, so with them every decrease is a reset.
class NetworkRateCalculator {
public:
    static constexpr qsizetype historyCapacity = 60;

    explicit NetworkRateCalculator(int counterBits = 64) : counterBits_(counterBits) {}

    // (upload, download) in bytes per second; now is seconds on a monotonic clock.
    std::pair<double, double> update(const QList<NetworkInterfaceSnapshot>& interfaces, double now);
    void resetBaseline();
    void resetSession();
    static void appendHistory(double value, QList<double>& history);
    // One direction's bytes between two readings; 0 for a reset or an implausible jump.
    uint64_t delta(uint64_t previous, uint64_t current, double cap) const;

    uint64_t sessionRxBytes = 0;
    uint64_t sessionTxBytes = 0;
    QList<double> uploadHistory;
    QList<double> downloadHistory;
    const std::optional<double>& lastTimestamp() const { return lastTimestamp_; }
    qsizetype baselineSize() const { return previousByInterface_.size(); }

private:
    struct Counters {
        uint64_t rx = 0;
        uint64_t tx = 0;
    };

    int counterBits_;
    QHash<QString, Counters> previousByInterface_;
    std::optional<double> lastTimestamp_;
};
