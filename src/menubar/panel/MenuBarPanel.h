#pragma once

#include "menubar/panel/MenuBarMiddleSections.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppNavigation;
class MenuBarCaptureEssentialsStrip;
class MenuBarKeepAwakeBannerModule;
class MenuBarPinnedBannerModule;
class MenuBarStashBannerModule;
class MenuBarPopoverWindow;
class MenuBarQuickActionsModule;
class MenuBarQuickTogglesModule;
class MenuBarRecordingBannerModule;
class MenuBarUtilitiesModule;
class StudioButton;

// The panel's first row: Brimora's icon and name, and "Open Window".
class MenuBarHeaderRow : public QWidget {
public:
    MenuBarHeaderRow(double fontScale, ThemeManager& theme, LocalizationCenter& l10n,
                     std::function<void()> openMainAppWindow, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    StudioButton* openWindowButton() const { return openWindow_; }

private:
    QLabel* title_;
    StudioButton* openWindow_;
};

// The panel's sections top to bottom at the panel's width. Sections with
// nothing to show take no room.
class MenuBarPanelBody : public QWidget {
public:
    struct Actions {
        std::function<void()> openMainAppWindow;
        std::function<void(std::function<void()>)> dismissPopoverAndRun;
        std::function<void()> openRunningAppsTab;
        std::function<void()> dismissMenuBar;
        std::function<void()> openSettings;
        std::function<void()> quit;
        // Shows a tool's page, with no files and no subtab.
        std::function<void(const QString& toolID)> openTool;
    };

    MenuBarPanelBody(MenuBarSectionServices services, Actions actions, QWidget* parent = nullptr);

    MenuBarHeaderRow* header() const { return header_; }
    MenuBarMiddleSectionsModule* middleSections() const { return middle_; }
    MenuBarFooterRow* footer() const { return footer_; }
    // Each null when its services were not given.
    MenuBarRecordingBannerModule* recordingBanner() const { return recordingBanner_; }
    MenuBarStashBannerModule* stashBanner() const { return stashBanner_; }
    MenuBarPinnedBannerModule* pinnedBanner() const { return pinnedBanner_; }
    MenuBarKeepAwakeBannerModule* keepAwakeBanner() const { return keepAwakeBanner_; }
    MenuBarQuickActionsModule* quickActions() const { return quickActions_; }
    MenuBarCaptureEssentialsStrip* captureStrip() const { return captureStrip_; }
    MenuBarUtilitiesModule* utilities() const { return utilities_; }
    MenuBarQuickTogglesModule* quickToggles() const { return quickToggles_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorScheme scheme_;
    MenuBarHeaderRow* header_;
    MenuBarRecordingBannerModule* recordingBanner_ = nullptr;
    MenuBarStashBannerModule* stashBanner_ = nullptr;
    MenuBarPinnedBannerModule* pinnedBanner_ = nullptr;
    MenuBarKeepAwakeBannerModule* keepAwakeBanner_ = nullptr;
    MenuBarQuickActionsModule* quickActions_ = nullptr;
    MenuBarCaptureEssentialsStrip* captureStrip_ = nullptr;
    MenuBarUtilitiesModule* utilities_ = nullptr;
    MenuBarMiddleSectionsModule* middle_;
    MenuBarQuickTogglesModule* quickToggles_ = nullptr;
    MenuBarFooterRow* footer_;
};

// The tray panel's content. It builds its body before each showing, refreshes
// the running-apps service (and the battery monitor where there is a battery)
// when shown, and once hidden drops the body and empties the icon and card
// caches: nothing of it stays in memory between showings.
class MenuBarPanel : public QWidget {
public:
    struct Services {
        MenuBarSectionServices sections;
        AppNavigation& navigation;
        // The application's open-settings action.
        std::function<void()> openSettings = {};
        // Selects the Running Apps & RAM tab of Free Up Space; none: the shared store's.
        std::function<void()> selectRunningAppsTab = {};
        // None quits the application.
        std::function<void()> quit = {};
    };

    // Becomes the window's content.
    MenuBarPanel(Services services, MenuBarPopoverWindow& window);

    bool isPopoverContentMounted() const { return body_ != nullptr; }
    MenuBarPanelBody* body() const { return body_; }

    // Builds the body when it is not, then asks both services for a refresh.
    void remountPopoverContent();
    // The running apps and the battery asked for a refresh (each ignores a quick repeat).
    void refreshSections();
    void purgeCaches();

    // The body's four actions.
    void openMainAppWindow();
    // Closes the panel; the action runs 65 ms after the X server has unmapped it,
    // so no capture sees the panel.
    void dismissAndRun(std::function<void()> action);
    void openRunningAppsTab();
    void closeMenuBar();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mount();
    void unmount();
    void handlePopoverHidden();
    void rebuildIfMounted();

    Services services_;
    MenuBarPopoverWindow& window_;
    QPointer<MenuBarPanelBody> body_;
    bool rebuildPosted_ = false;
};
