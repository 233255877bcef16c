#pragma once

#include "menubar/panel/MenuBarModuleServices.h"
#include "menubar/panel/MenuBarSystemSection.h"

#include <QWidget>

#include <functional>

class BatteryMonitorController;
class DisplayManager;
class LocalizationCenter;
class MenuBarExternalDisplaysSection;
class QScrollArea;
class QScrollBar;
class QVBoxLayout;
class RunningAppsManager;
class SettingsStore;
class StudioButton;
class ThemeManager;

// What the panel's sections read and act on besides their own state.
struct MenuBarSectionServices {
    RunningAppsManager& runningApps;
    BatteryMonitorController& battery;
    LocalizationCenter& l10n;
    ThemeManager& theme;
    SettingsStore& defaults;
    MenuBarRenderServices& render;
    // The modifiers held now; none asks the X server.
    std::function<Qt::KeyboardModifiers()> liveModifiers = {};
    // The banners', tiles' and toggles' subsystems.
    MenuBarModuleServices modules = {};
    // The external displays; none leaves their section out.
    DisplayManager* displays = nullptr;
};

// The panel's system section: the summary strip, the Apps/Battery switch (with
// a battery only), the chosen card and, while there are external or
// turned-off displays, their section. The user's tab is kept across launches;
// an expanded running-apps list, or the displays section, scrolls within the
// height the panel gives.
class MenuBarMiddleSectionsModule : public QWidget {
public:
    static inline const QString selectedTabKey = QStringLiteral("brimora.menuBar.selectedSystemTab");
    // "battery" gives the battery tab; anything else, or nothing, the apps tab.
    static MenuBarSystemTab storedTab(const SettingsStore& defaults);

    struct Actions {
        std::function<void()> openMainAppWindow;
        std::function<void()> openRunningAppsTab;
        std::function<void()> dismissPopover;
        std::function<void()> openSettings;
        // Shows a tool's page, with no files and no subtab.
        std::function<void(const QString& toolID)> openTool;
    };

    MenuBarMiddleSectionsModule(MenuBarSectionServices services, double fontScale, ColorScheme scheme,
                                int middleMaxHeight, Actions actions, QWidget* parent = nullptr);

    MenuBarSystemTab selectedTab() const { return selectedTab_; }
    // The stored choice counts only where there is a battery.
    MenuBarSystemTab effectiveTab() const;
    // Stores the tab when it differs from the current one.
    void setSelectedTab(MenuBarSystemTab tab);
    bool isRunningAppsExpanded() const { return isRunningAppsExpanded_; }
    void setRunningAppsExpanded(bool expanded);
    bool isScrolling() const { return scrolling_; }
    // Whether the displays section shows: there are external or turned-off displays.
    bool showsDisplays() const;

    MenuBarSystemSummaryStrip* summaryStrip() const { return strip_; }
    // Null without a battery.
    MenuBarSystemSegmentedControl* segmentedControl() const { return switch_; }
    // One of the two, by the effective tab.
    MenuBarRunningAppsModule* runningAppsModule() const { return appsModule_; }
    MenuBarBatteryModule* batteryModule() const { return batteryModule_; }
    // Null without a display manager; hidden while it has nothing to show.
    MenuBarExternalDisplaysSection* displaysSection() const { return displays_; }
    QScrollArea* scrollArea() const { return scroll_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncSummary();
    void buildCard();
    void buildDisplaysSection();
    void updateScrolling();
    void placeIndicator();

    MenuBarSectionServices services_;
    double fontScale_;
    ColorScheme scheme_;
    int middleMaxHeight_;
    Actions actions_;
    MenuBarSystemTab selectedTab_;
    bool isRunningAppsExpanded_ = false;
    bool scrolling_ = false;
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* stack_;
    // Drawn over the cards' right edge, so scrolling takes no width from them.
    QScrollBar* indicator_;
    MenuBarSystemSummaryStrip* strip_ = nullptr;
    MenuBarSystemSegmentedControl* switch_ = nullptr;
    MenuBarRunningAppsModule* appsModule_ = nullptr;
    MenuBarBatteryModule* batteryModule_ = nullptr;
    MenuBarExternalDisplaysSection* displays_ = nullptr;
};

// The panel's last row: appearance, settings and quit.
class MenuBarFooterRow : public QWidget {
public:
    struct Actions {
        std::function<void()> dismissPopover;
        std::function<void()> openSettings;
        // None quits the application.
        std::function<void()> quit;
    };

    MenuBarFooterRow(ThemeManager& theme, LocalizationCenter& l10n, Actions actions, QWidget* parent = nullptr);

    StudioButton* appearanceButton() const { return appearance_; }
    StudioButton* settingsButton() const { return settings_; }
    StudioButton* quitButton() const { return quit_; }

    // The symbol of each appearance.
    static QString appearanceSymbol(AppAppearance appearance);

private:
    ThemeManager& theme_;
    Actions actions_;
    StudioButton* appearance_;
    StudioButton* settings_;
    StudioButton* quit_;
};
