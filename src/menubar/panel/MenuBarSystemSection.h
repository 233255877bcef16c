#pragma once

#include "services/system/BatteryAlerts.h"
#include "services/system/BatteryDataProvider.h"
#include "menubar/MenuBarCardViews.h"
#include "menubar/MenuBarFontSet.h"
#include "menubar/MenuBarPanelConstants.h"
#include "services/system/SystemMemorySnapshot.h"
#include "services/theme/Appearance.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class BatteryMonitorController;
class LocalizationCenter;
class QLabel;
class RunningAppsManager;

// The colours the system section picks by rule; resolved against the widget's
// palette and scheme by menuBarTintColor.
enum class MenuBarTint { primary, secondary, tertiary, red, orange, green, memoryGreen };
QColor menuBarTintColor(MenuBarTint tint, const QWidget& widget, ColorScheme scheme);

// Red from 90 % used, orange from 80 %, else the memory green; secondary before a reading.
MenuBarTint menuBarMemoryTint(const std::optional<SystemMemorySnapshot>& snapshot);
// Plugged in but not charging: orange; on battery: red to 20 %, orange below 50 %; else green.
MenuBarTint menuBarBatteryTint(const BatterySnapshot& snapshot);
// Red from 40 °C, orange from 35 °C, else secondary.
MenuBarTint menuBarTemperatureTint(double celsius);
// "36.6°C", with the separator in place of the point.
QString menuBarTemperatureText(double celsius, const QString& decimalSeparator);
// "≥ 80% · ≥ 40°C · ≤ 20%" for the enabled alerts, else the localized "Off".
QString menuBarBatteryAlertSummary(const BatteryAlertSettings& settings, const LocalizationCenter& l10n);

// The one-line memory and battery summary above the cards.
class MenuBarSystemSummaryStrip : public QWidget {
public:
    struct State {
        std::optional<SystemMemorySnapshot> memSnapshot;
        std::optional<BatterySnapshot> batterySnapshot;
        bool hasBattery = false;
        double fontScale = 1;
        ColorScheme colorScheme = ColorScheme::dark;
        // The card under the strip shows this in full already: the strip leaves it
        // out, and hides itself when nothing else is left.
        bool cardShowsMemory = false;
        bool cardShowsBattery = false;
    };

    explicit MenuBarSystemSummaryStrip(LocalizationCenter& l10n, QWidget* parent = nullptr);
    void setState(const State& state);

    QWidget* memoryItem() const { return memoryItem_; }
    QLabel* memoryText() const { return memoryText_; }
    // Hidden without a battery.
    QWidget* batteryItem() const { return batteryItem_; }
    QLabel* batteryText() const { return batteryText_; }
    QLabel* temperatureText() const { return temperatureText_; }
    MenuBarTint memoryTint() const { return memoryTint_; }
    std::optional<MenuBarTint> batteryTint() const { return batteryTint_; }
    std::optional<MenuBarTint> temperatureTint() const { return temperatureTint_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LocalizationCenter& l10n_;
    State state_;
    QWidget* memoryItem_;
    QLabel* memoryIcon_;
    QLabel* memoryText_;
    QWidget* batteryItem_;
    QLabel* batteryIcon_;
    QLabel* batteryText_;
    QLabel* temperatureDot_;
    QLabel* temperatureText_;
    MenuBarTint memoryTint_ = MenuBarTint::secondary;
    std::optional<MenuBarTint> batteryTint_;
    std::optional<MenuBarTint> temperatureTint_;
};

// One segment of the Apps/Battery switch.
class MenuBarSystemSegment : public QAbstractButton {
public:
    MenuBarSystemSegment(MenuBarSystemTab tab, QWidget* parent = nullptr);

    MenuBarSystemTab tab() const { return tab_; }
    void setLook(const QString& title, const QString& symbol, bool selected, BatteryAlertBadgeSeverity badge,
                 const QString& badgeText, double fontScale, ColorScheme scheme);
    bool isSelected() const { return selected_; }
    BatteryAlertBadgeSeverity badge() const { return badge_; }
    const QString& badgeText() const { return badgeText_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MenuBarSystemTab tab_;
    QString title_;
    QString symbol_;
    bool selected_ = false;
    BatteryAlertBadgeSeverity badge_ = BatteryAlertBadgeSeverity::none;
    QString badgeText_;
    double fontScale_ = 1;
    ColorScheme scheme_ = ColorScheme::dark;
};

// The Apps/Battery switch; the dot on Battery marks an alert of the reading.
class MenuBarSystemSegmentedControl : public QWidget {
public:
    MenuBarSystemSegmentedControl(MenuBarBinding<MenuBarSystemTab> selectedTab, LocalizationCenter& l10n,
                                  std::function<void(MenuBarSystemTab)> onSelectTab = {}, QWidget* parent = nullptr);

    void setState(const BatteryAlertBadgeState& batteryAlert, double fontScale, ColorScheme scheme);
    MenuBarSystemSegment* segment(MenuBarSystemTab tab) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void select(MenuBarSystemTab tab);
    void restyle();

    MenuBarBinding<MenuBarSystemTab> selectedTab_;
    LocalizationCenter& l10n_;
    std::function<void(MenuBarSystemTab)> onSelectTab_;
    BatteryAlertBadgeState batteryAlert_;
    double fontScale_ = 1;
    ColorScheme scheme_ = ColorScheme::dark;
    MenuBarSystemSegment* apps_;
    MenuBarSystemSegment* battery_;
};

// Feeds the running-apps card from the service and follows Alt while the card
// is on screen: the popup holds the keyboard grab, so the application's own key
// events tell, starting from the X server's modifier state.
class MenuBarRunningAppsModule : public QWidget {
public:
    struct Services {
        RunningAppsManager& runningApps;
        MenuBarRenderServices& render;
        // The modifiers held now; none asks the X server.
        std::function<Qt::KeyboardModifiers()> liveModifiers = {};
    };

    MenuBarRunningAppsModule(Services services, double fontScale, ColorScheme scheme, MenuBarBinding<bool> isExpanded,
                             std::function<void()> openRunningAppsTab, QWidget* parent = nullptr);
    ~MenuBarRunningAppsModule() override;

    MenuBarRunningAppsCardView* cardView() const { return cardView_; }
    bool isOptionPressed() const { return isOptionPressed_; }
    std::optional<MenuBarForceQuitMode> pendingForceQuitMode() const { return pendingForceQuitMode_; }
    bool isOptionMonitorInstalled() const { return optionMonitorOn_; }
    // Quit All / Quit Others from the card; force only once confirmed there.
    void batchQuit(MenuBarForceQuitMode mode, bool confirmedForce);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool altDownNow() const;
    void setOptionPressed(bool pressed);
    void sync();

    Services services_;
    double fontScale_;
    ColorScheme scheme_;
    MenuBarBinding<bool> isExpanded_;
    std::function<void()> openRunningAppsTab_;
    MenuBarRunningAppsCardView* cardView_;
    bool isOptionPressed_ = false;
    bool optionMonitorOn_ = false;
    std::optional<MenuBarForceQuitMode> pendingForceQuitMode_;
};

// Feeds the battery card from the monitor; shows nothing without a battery.
class MenuBarBatteryModule : public QWidget {
public:
    MenuBarBatteryModule(BatteryMonitorController& monitor, MenuBarRenderServices& render, double fontScale,
                         ColorScheme scheme, std::function<void()> dismissPopover, std::function<void()> openSettings,
                         QWidget* parent = nullptr);

    // Null without a battery.
    MenuBarBatteryCardView* cardView() const { return cardView_; }

private:
    void sync();

    BatteryMonitorController& monitor_;
    MenuBarRenderServices& render_;
    double fontScale_;
    ColorScheme scheme_;
    MenuBarBatteryCardView* cardView_ = nullptr;
};
