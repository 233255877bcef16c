#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

class AppDelegate;
class AppNavigation;
class AppLifecyclePreferences;
class SettingsWindow;
class StudioWindow;
class TrayIcon;

// The application: the shared state, the tray entry, the Studio window (made
// when first shown) and the settings window.
class BrimoraApp : public QObject {
    Q_OBJECT
public:
    BrimoraApp(AppNavigation& navigation, AppLifecyclePreferences& lifecycle, AppDelegate& delegate,
               QObject* parent = nullptr);
    ~BrimoraApp() override;

    StudioWindow* studioWindow() const { return studio_.get(); }
    void showSettingsWindow();

private:
    void openMainWindow();

    AppNavigation& navigation_;
    AppLifecyclePreferences& lifecycle_;
    AppDelegate& delegate_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<StudioWindow> studio_;
    std::unique_ptr<SettingsWindow> settings_;
};
