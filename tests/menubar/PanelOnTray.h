#pragma once

// Brimora's tray icon on a real desktop with its panel over the test's running
// apps, the given modules and, where given, a display manager: opened as a
// click on the icon opens it, its buttons clicked through the X server.
#include "PanelFixtures.h"

#include "app/TrayIcon.h"
#include "menubar/MenuBarPopoverWindow.h"
#include "menubar/panel/MenuBarPanel.h"
#include "recording/overlay/OtherApplication.h"
#include "support/X11Probe.h"

#include <QGuiApplication>
#include <QWindow>

namespace panel {

class PanelOnTray {
public:
    PanelOnTray(AppNavigation& navigation, MenuBarModuleServices modules, DisplayManager* displays = nullptr)
        : navigation_(navigation), tray_(std::make_unique<TrayIcon>(navigation))
    {
        tray_->panelServices = [this, modules, displays] {
            MenuBarSectionServices sections = world_.sections();
            sections.modules = modules;
            sections.displays = displays;
            return MenuBarPanel::Services{sections, navigation_};
        };
    }
    ~PanelOnTray() { desktop::xdotool({QStringLiteral("keyup"), QStringLiteral("alt")}); }

    bool embedded()
    {
        const qint64 pid = QCoreApplication::applicationPid();
        return waitUntil([&] { return x11_.trayIconEmbedded(pid) && !tray_->icon().geometry().topLeft().isNull(); });
    }
    TrayIcon& tray() { return *tray_; }
    MenuBarPopoverWindow* popover() const { return tray_->popover(); }
    MenuBarPanelBody* body() const { return tray_->panel() ? tray_->panel()->body() : nullptr; }
    bool mapped() const
    {
        return popover() && desktop::serverProbe().isViewable(quint32(popover()->winId()));
    }
    bool open()
    {
        if (popover() && popover()->isVisible() && body() && mapped())
            return true;
        // A panel closed a moment ago stays Qt's focus window until the X
        // server's focus-out and a short wait of Qt's after it; a panel opened
        // again before that lands is closed by the late deactivation. No one
        // clicks that fast: wait for Qt to let go of the closed panel.
        if (popover() && !waitUntil([&] { return QGuiApplication::focusWindow() != popover()->windowHandle(); }))
            return false;
        // What a click on the icon does; the desktop-icon covers may lie over the tray.
        tray_->togglePopover();
        return waitUntil([&] { return body() && popover()->isVisible() && mapped(); });
    }
    static void click(const QPoint& p)
    {
        desktop::xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
                 QStringLiteral("1")});
    }
    static void click(QWidget* widget) { click(widget->mapToGlobal(widget->rect().center())); }

private:
    X11Probe x11_;
    PanelWorld world_{false};
    AppNavigation& navigation_;
    std::unique_ptr<TrayIcon> tray_;
};

} // namespace panel
