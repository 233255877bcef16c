#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

class AppNavigation;

// Brimora's entry in the system tray: a plain mark and a two-item menu until
// the tray panel takes its place.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(AppNavigation& navigation, QObject* parent = nullptr);

    static QIcon placeholderIcon();
    const QMenu& menu() const { return menu_; }

private:
    AppNavigation& navigation_;
    QMenu menu_;
    QSystemTrayIcon icon_;
};
