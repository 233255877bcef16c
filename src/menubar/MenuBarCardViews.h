#pragma once

#include "services/system/BatteryDataProvider.h"
#include "menubar/MenuBarFontSet.h"
#include "menubar/MenuBarRunningAppsRenderModel.h"
#include "services/theme/Appearance.h"

#include <QWidget>

#include <functional>
#include <optional>

class MenuBarBatteryCardWidget;
class MenuBarRunningAppsCardWidget;
class QVariantAnimation;

// A card's width at a Studio font scale: the panel's inner width at the small
// font size below 0.94, at the large one above 1.07, else at the medium one.
double menuBarCardWidth(double fontScale);

// State a view reads and writes but its module owns.
template <typename T>
struct MenuBarBinding {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

// Hosts the running-apps card in the panel: builds its model from the state the
// module hands over, sizes it from the font scale and wires its buttons.
class MenuBarRunningAppsCardView : public QWidget {
public:
    struct State {
        QList<RunningAppInfo> apps;
        std::optional<SystemMemorySnapshot> memSnapshot;
        bool isRefreshing = false;
        bool hasCompletedInitialLoad = false;
        // Alt is held.
        bool useForceAll = false;
        // Only its scale is read here.
        MenuBarFontSet fonts = MenuBarFontSet::cached(1);
        ColorScheme colorScheme = ColorScheme::dark;
        QSet<QString> protectedKeys;
        std::optional<qint32> lastExternalAppPID;
    };
    struct Module {
        MenuBarBinding<bool> isExpanded;
        MenuBarBinding<std::optional<MenuBarForceQuitMode>> pendingForceQuitMode;
        std::function<void(MenuBarForceQuitMode, bool force)> onBatchQuit;
        std::function<void()> onOpenManage;
        std::function<void(const RunningAppInfo&)> onToggleProtected;
        std::function<void(const RunningAppInfo&, bool force)> onQuitApp;
        // The list is refreshed once the card has been expanded.
        std::function<void()> onExpandRefresh;
    };

    explicit MenuBarRunningAppsCardView(Module module, QWidget* parent = nullptr,
                                        MenuBarRenderServices& services = MenuBarRenderServices::shared());

    // New state from the module; the card draws again only when its model changed.
    void setState(State state);
    // Builds the model from the state and the bindings and hands it to the card.
    void refresh();

    MenuBarRunningAppsCardWidget* card() const { return card_; }

    // What the card's Cancel, Force Quit and Show more / Show less buttons do.
    void cancelPendingForceQuit();
    void confirmPendingForceQuit();
    void toggleExpand();

private:
    void animateHeight(int from);

    Module module_;
    MenuBarRenderServices& services_;
    State state_;
    MenuBarRunningAppsCardWidget* card_ = nullptr;
    QVariantAnimation* heightAnimation_ = nullptr;
};

// Hosts the battery card in the panel.
class MenuBarBatteryCardView : public QWidget {
public:
    struct State {
        std::optional<BatterySnapshot> snap;
        QString alertSummaryText;
        MenuBarFontSet fonts = MenuBarFontSet::cached(1);
        ColorScheme colorScheme = ColorScheme::dark;
    };
    struct Module {
        std::function<void()> onRefresh;
        std::function<void()> dismissPopover;
        // The application's open-settings action.
        std::function<void()> openSettings;
        // Brings the application to the front; run once the panel has gone.
        std::function<void()> activateApplication;
    };

    explicit MenuBarBatteryCardView(Module module, QWidget* parent = nullptr,
                                    MenuBarRenderServices& services = MenuBarRenderServices::shared());

    void setState(State state);
    void refresh();

    MenuBarBatteryCardWidget* card() const { return card_; }

    // The alerts button: settings, then the panel closes, then the application comes forward.
    void openSettings();

private:
    Module module_;
    MenuBarRenderServices& services_;
    State state_;
    MenuBarBatteryCardWidget* card_ = nullptr;
};
