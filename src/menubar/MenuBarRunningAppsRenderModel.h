#pragma once

#include "menubar/MenuBarPanelConstants.h"
#include "menubar/MenuBarRenderCache.h"
#include "services/system/RunningAppInfo.h"
#include "services/system/SystemMemorySnapshot.h"
#include "services/localization/LocalizationCenter.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class MemoryPurgeCenter;

// Everything the running-apps card shows depends on these inputs alone.
struct MenuBarRunningAppsRenderKey {
    QList<RunningAppInfo> apps;
    std::optional<SystemMemorySnapshot> memSnapshot;
    bool isRefreshing = false;
    bool hasCompletedInitialLoad = false;
    // Alt is held: the quit actions force-quit.
    bool useForceAll = false;
    // Up to 8 rows instead of 3.
    bool isExpanded = false;
    std::optional<MenuBarForceQuitMode> pendingForceQuitMode;
    QSet<QString> protectedKeys;
    std::optional<qint32> lastExternalAppPID;
    AppLanguage language = AppLanguage::english;

    friend bool operator==(const MenuBarRunningAppsRenderKey&, const MenuBarRunningAppsRenderKey&) = default;
};
size_t qHash(const MenuBarRunningAppsRenderKey& key, size_t seed = 0);

// The running-apps card as finished texts, flags and ratios: the card only draws it.
struct MenuBarRunningAppsRenderModel {
    struct RAMSummary {
        QString ramLine;
        QString freeLine;
        QString percentText;
        // Used share of the total, 0...1.
        double ratio = 0;
        bool isCritical = false;
        bool isWarning = false;
        bool useCoralGradient = false;

        explicit RAMSummary(const SystemMemorySnapshot& snapshot, const LocalizationCenter& l10n);
        RAMSummary() = default;
        friend bool operator==(const RAMSummary&, const RAMSummary&) = default;
    };

    struct AppRowModel {
        qint32 id = 0;
        RunningAppInfo app;
        QString name;
        bool isFrontmost = false;
        bool isProtected = false;
        std::optional<QString> memoryText;
        // Share of the largest application's memory, 0...1.
        double ratio = 0;
        QString protectHelp;
        QString quitHelp;
        QImage icon;

        // Icons compare by their cache key: the same cached image is the same icon.
        friend bool operator==(const AppRowModel& a, const AppRowModel& b);
    };

    MenuBarRunningAppsRenderKey key;
    QString headerLabel;
    std::optional<QString> countBadgeText;
    QString quitAllTitle;
    QString quitAllHelp;
    bool quitAllDisabled = false;
    QString manageLabel;
    bool useForceAll = false;
    bool isExpanded = false;
    std::optional<RAMSummary> ramSummary;
    std::optional<QString> pendingForceQuitPrompt;
    QString cancelTitle;
    QString forceQuitConfirmTitle;
    std::optional<QString> emptyMessage;
    QList<AppRowModel> visibleRows;
    QString quitOthersTitle;
    bool quitOthersDisabled = false;
    std::optional<QString> expandButtonTitle;
    std::optional<QString> viewAllText;
    std::optional<QString> optionHintText;

    friend bool operator==(const MenuBarRunningAppsRenderModel&, const MenuBarRunningAppsRenderModel&) = default;
};

// What the card builders read besides their inputs.
struct MenuBarRenderServices {
    LocalizationCenter& l10n;
    // The 18-point tray icon of an application.
    std::function<QImage(const RunningAppInfo&)> rowIcon;

    // The shared text lookup and running-apps service; the first call also
    // stores the card caches' purge handler with the shared purge center.
    static MenuBarRenderServices& shared();
};

// The card's model, from the cache when these inputs were built lately.
MenuBarRunningAppsRenderModel makeRunningAppsRenderModel(
    const QList<RunningAppInfo>& apps, const std::optional<SystemMemorySnapshot>& memSnapshot, bool isRefreshing,
    bool hasCompletedInitialLoad, bool useForceAll, bool isExpanded,
    std::optional<MenuBarForceQuitMode> pendingForceQuitMode, const QSet<QString>& protectedKeys,
    std::optional<qint32> lastExternalAppPID, MenuBarRenderServices& services = MenuBarRenderServices::shared());

using MenuBarRunningAppsRenderCache = MenuBarRenderCache<MenuBarRunningAppsRenderKey, MenuBarRunningAppsRenderModel>;
MenuBarRunningAppsRenderCache& runningAppsRenderCache();
