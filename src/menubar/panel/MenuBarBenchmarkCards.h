#pragma once

#include "menubar/panel/MenuBarSystemSection.h"

#include <QWidget>

#include <memory>

// The panel's system section for data handed in, with no live service behind
// it, so benchmarks lay out and draw exactly what the panel draws.
class MenuBarBenchmarkCardsView : public QWidget {
public:
    struct Data {
        AppFontSize fontSize = AppFontSize::medium;
        QList<RunningAppInfo> apps;
        std::optional<SystemMemorySnapshot> memory;
        // None: no battery.
        std::optional<BatterySnapshot> battery;
        MenuBarSystemTab selectedTab = MenuBarSystemTab::apps;
        BatteryAlertBadgeState batteryAlert;
        ColorScheme colorScheme = ColorScheme::dark;
    };
    // The alerts line the battery card shows here, whatever the user's settings.
    static inline const QString alertSummaryText = QStringLiteral("≥ 80% · ≤ 20%");

    MenuBarBenchmarkCardsView(Data data, MenuBarRenderServices& render, QWidget* parent = nullptr);

    MenuBarSystemTab currentTab() const { return currentTab_; }
    MenuBarSystemSummaryStrip* summaryStrip() const { return strip_; }
    // Null without a battery.
    MenuBarSystemSegmentedControl* segmentedControl() const { return switch_; }
    // One of the two, by the current tab.
    MenuBarRunningAppsCardView* runningAppsCard() const { return appsCard_; }
    MenuBarBatteryCardView* batteryCard() const { return batteryCard_; }

private:
    void showCard();

    Data data_;
    MenuBarRenderServices& render_;
    MenuBarSystemTab currentTab_ = MenuBarSystemTab::apps;
    MenuBarSystemSummaryStrip* strip_ = nullptr;
    MenuBarSystemSegmentedControl* switch_ = nullptr;
    MenuBarRunningAppsCardView* appsCard_ = nullptr;
    MenuBarBatteryCardView* batteryCard_ = nullptr;
};

// The content width the panel gives its sections at a font size: 402, 420, 460.
int menuBarBenchmarkContentWidth(AppFontSize fontSize);

// The view in a host the caller owns, sized content width × 1000 before any
// layout; the view inside takes its own height. The shared text lookup, icons
// and appearance serve unless given.
std::unique_ptr<QWidget> makeMenuBarBenchmarkCardsController(AppFontSize fontSize, const QList<RunningAppInfo>& apps,
                                                             const std::optional<SystemMemorySnapshot>& memory,
                                                             const std::optional<BatterySnapshot>& battery);
std::unique_ptr<QWidget> makeMenuBarBenchmarkCardsController(AppFontSize fontSize, const QList<RunningAppInfo>& apps,
                                                             const std::optional<SystemMemorySnapshot>& memory,
                                                             const std::optional<BatterySnapshot>& battery,
                                                             MenuBarRenderServices& render, ColorScheme scheme);
// The view inside a host made above.
MenuBarBenchmarkCardsView* menuBarBenchmarkCardsView(QWidget& host);
