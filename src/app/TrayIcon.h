#pragma once

#include "menubar/MenuBarStatusLabel.h"
#include "menubar/panel/MenuBarPanel.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class AppNavigation;
class KeepAwakeController;
class MenuBarPopoverWindow;
class RecordingSessionStore;
class ThemeManager;

// Brimora's entry in the system tray: the Brimora mark, inked for the panel and
// changed by the recording, countdown and keep-awake forms; any click on it
// opens the tray panel or closes it.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // openSettings: the application's open-settings action, for the panel.
    explicit TrayIcon(AppNavigation& navigation, std::function<void()> openSettings = {}, QObject* parent = nullptr);
    ~TrayIcon() override;

    const QSystemTrayIcon& icon() const { return icon_; }
    // Whether the light-ink variant is showing.
    bool showsDarkPanelVariant() const { return darkPanelVariant_; }

    const MenuBarStatusForm& statusForm() const { return form_; }
    void setStatusForm(const MenuBarStatusForm& form);
    // Keeps the form in step with the recording and keep-awake from now on.
    void followStatus(RecordingSessionStore& recording, KeepAwakeController& keepAwake);

    // The panel window, made on the first click.
    MenuBarPopoverWindow* popover() const { return popover_.get(); }
    MenuBarPanel* panel() const { return panel_; }
    // What the panel is made with; none takes the shared services. Tests set it
    // before the first click.
    std::function<MenuBarPanel::Services()> panelServices;
    // Opens the panel at the icon, or closes it when it is shown.
    void togglePopover();

private:
    void refreshIcon(bool force = false);
    MenuBarPanel::Services sharedPanelServices() const;

    AppNavigation& navigation_;
    ThemeManager& theme_;
    std::function<void()> openSettings_;
    QSystemTrayIcon icon_;
    bool darkPanelVariant_ = false;
    MenuBarStatusForm form_;
    std::unique_ptr<MenuBarPopoverWindow> popover_;
    MenuBarPanel* panel_ = nullptr;
};
