#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

class AppNavigation;
class ThemeManager;

// Brimora's entry in the system tray: the Brimora mark, inked for the panel,
// and a two-item menu until the tray panel takes its place.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(AppNavigation& navigation, QObject* parent = nullptr);

    const QMenu& menu() const { return menu_; }
    const QSystemTrayIcon& icon() const { return icon_; }
    // Whether the light-ink variant is showing.
    bool showsDarkPanelVariant() const { return darkPanelVariant_; }

private:
    void refreshIcon();

    AppNavigation& navigation_;
    ThemeManager& theme_;
    QMenu menu_;
    QSystemTrayIcon icon_;
    bool darkPanelVariant_ = false;
};
