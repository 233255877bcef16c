#pragma once

#include "menubar/MenuBarStatusLabel.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class AppNavigation;
class MenuBarPopoverWindow;
class ThemeManager;

// Brimora's entry in the system tray: the Brimora mark, inked for the panel and
// changed by the recording, countdown and keep-awake forms; a click opens the
// tray panel, and the context menu keeps its two items until the panel has its own.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(AppNavigation& navigation, QObject* parent = nullptr);
    ~TrayIcon() override;

    const QMenu& menu() const { return menu_; }
    const QSystemTrayIcon& icon() const { return icon_; }
    // Whether the light-ink variant is showing.
    bool showsDarkPanelVariant() const { return darkPanelVariant_; }

    const MenuBarStatusForm& statusForm() const { return form_; }
    void setStatusForm(const MenuBarStatusForm& form);

    // The panel window, made on the first click.
    MenuBarPopoverWindow* popover() const { return popover_.get(); }
    // Opens the panel at the icon, or closes it when it is shown.
    void togglePopover();

private:
    void refreshIcon(bool force = false);

    AppNavigation& navigation_;
    ThemeManager& theme_;
    QMenu menu_;
    QSystemTrayIcon icon_;
    bool darkPanelVariant_ = false;
    MenuBarStatusForm form_;
    std::unique_ptr<MenuBarPopoverWindow> popover_;
};
