#pragma once

#include <QString>

#include <functional>
#include <mutex>
#include <optional>

// One reading of the internal battery.
struct BatterySnapshot {
    int currentPercent = 0;
    int rawMaxCapacityMah = 0;
    int designCapacityMah = 0;
    int cycleCount = 0;
    int designCycleCount = 0;
    std::optional<double> temperatureCelsius;
    double voltageVolts = 0;
    // Negative while discharging, as is powerWatts.
    double amperageAmps = 0;
    double powerWatts = 0;
    std::optional<int> adapterWatts;
    std::optional<int> timeRemainingMinutes;
    bool externalConnected = false;
    bool isCharging = false;
    bool fullyCharged = false;

    friend bool operator==(const BatterySnapshot&, const BatterySnapshot&) = default;
};

// Reads the internal battery from the kernel's power-supply folders: the first
// entry of the root, in name order, whose type is "Battery" and whose scope is
// not "Device" (a mouse or headset reports its own). The folder found is kept;
// a machine without one is searched once. The slowly changing figures are
// cached for 60 s. Nothing here locks: every caller holds `lock` around each
// call and around clearCachedStaticSpecs().
class BatteryDataProvider {
public:
    struct StaticSpecs {
        int rawMaxCapacityMah = 0;
        int designCapacityMah = 0;
        int cycleCount = 0;
        int designCycleCount = 0;
        double capturedAt = 0;
    };
    using MediaClock = std::function<double()>;

    static constexpr double staticSpecsLifetime = 60;
    static constexpr int defaultDesignCycleCount = 1000;
    static inline const QString defaultRoot = QStringLiteral("/sys/class/power_supply");

    // clock: monotonic seconds; none takes the steady clock.
    explicit BatteryDataProvider(QString root = defaultRoot, MediaClock clock = {});
    static BatteryDataProvider& shared();

    std::mutex lock;

    // True when a battery exists; searches only when no search was made yet.
    bool resolveBatteryService();
    // None: no battery, or its charge level cannot be read.
    std::optional<BatterySnapshot> readSnapshot();
    // Forgets the battery and its cached figures and searches again.
    bool resetService();
    void clearCachedStaticSpecs() { cachedStaticSpecs_.reset(); }
    // The kernel names no adapter rating.
    std::optional<int> adapterWatts() const { return std::nullopt; }

    const QString& root() const { return root_; }
    const std::optional<QString>& service() const { return service_; }
    bool hasCheckedService() const { return hasCheckedService_; }
    bool cachedHasBattery() const { return cachedHasBattery_; }
    const std::optional<StaticSpecs>& cachedStaticSpecs() const { return cachedStaticSpecs_; }

private:
    bool lookUp();
    StaticSpecs readStaticSpecs(double now) const;
    bool externalPowerOnline() const;

    QString root_;
    MediaClock clock_;
    std::optional<QString> service_;
    bool hasCheckedService_ = false;
    bool cachedHasBattery_ = false;
    std::optional<StaticSpecs> cachedStaticSpecs_;
};
