/*
 * Supplies fixed app, memory and battery records, and turns them into the render models that the
 * tray cards draw. The free functions make the records. CardServices holds the text lookup and
 * icon that the model makers need, and passes a record and these services on to them. A test
 * therefore changes one input, such as the used memory share, and the rest of the model's input
 * stays the same.
 */
#pragma once

// Inputs of the drawn tray cards shared by their unit and desktop tests: the
// test's own text lookup and icons, and models built as the panel builds them.
#include "menubar/MenuBarBatteryRenderModel.h"
#include "menubar/MenuBarRunningAppsRenderModel.h"
#include "support/ViewServices.h"

#include <QImage>

namespace cards {

constexpr quint64 GiB = 1024ull * 1024 * 1024;

// Name and bundle identifier both come from the pid, so different pids give different apps: pid 2
// is "App 2" with org.example.app2.
inline RunningAppInfo app(qint32 pid, quint64 memory = 100, bool frontmost = false)
{
    RunningAppInfo info;
    info.pid = pid;
    info.name = QStringLiteral("App %1").arg(pid);
    info.bundleIdentifier = QStringLiteral("org.example.app%1").arg(pid);
    info.memoryBytes = memory;
    info.isFrontmost = frontmost;
    return info;
}

inline QList<RunningAppInfo> apps(int count)
{
    QList<RunningAppInfo> list;
    // Widening i first keeps the product in 64 bits: 7 × 300 MiB is 2,202,009,600 bytes, already
    // beyond a 32-bit int. App 1 alone is frontmost and uses the least memory; a count of 0 gives
    // an empty list.
    for (int i = 1; i <= count; ++i)
        list << app(i, quint64(i) * 300 * 1024 * 1024, i == 1);
    return list;
}

// Takes a share from 0 to 1: 0.5 of 16 GiB is 8 GiB used, all of it counted as app memory.
inline SystemMemorySnapshot memory(double usedShare)
{
    SystemMemorySnapshot s;
    s.totalBytes = 16 * GiB;
    s.usedBytes = quint64(usedShare * double(s.totalBytes));
    s.appBytes = s.usedBytes;
    return s;
}

inline BatterySnapshot battery(int percent, std::optional<double> celsius = 31.5)
{
    BatterySnapshot s;
    s.currentPercent = percent;
    s.externalConnected = false;
    s.powerWatts = -7.25;
    s.temperatureCelsius = celsius;
    s.rawMaxCapacityMah = 4600;
    s.designCapacityMah = 5000;
    s.cycleCount = 212;
    s.designCycleCount = 1000;
    s.timeRemainingMinutes = 185;
    return s;
}

// The test's text lookup and a plain 36 × 36 px icon for every row.
struct CardServices {
    ViewServices view;
    QImage icon = [] {
        QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(90, 120, 200));
        return image;
    }();
    // The lambda keeps a pointer to this object, so a CardServices must stay where it was built.
    // It is declared after view because its initialiser reads view.l10n.
    MenuBarRenderServices services{view.l10n, [this](const RunningAppInfo&) { return icon; }};

    MenuBarRunningAppsRenderModel runningApps(const QList<RunningAppInfo>& list,
                                              std::optional<SystemMemorySnapshot> memory, bool useForceAll = false,
                                              bool expanded = false,
                                              std::optional<MenuBarForceQuitMode> pending = std::nullopt,
                                              const QSet<QString>& protectedKeys = {})
    {
        return makeRunningAppsRenderModel(list, memory, false, true, useForceAll, expanded, pending, protectedKeys,
                                          std::nullopt, services);
    }
    MenuBarBatteryRenderModel batteryModel(std::optional<BatterySnapshot> snap)
    {
        return makeBatteryRenderModel(snap, QStringLiteral("Charge 80% · Low 20%"), services);
    }
};

} // namespace cards
