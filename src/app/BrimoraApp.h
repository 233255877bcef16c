#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

class AppNavigation;
class SettingsWindow;
class StudioWindow;
class TrayIcon;

// The application: the shared state, the tray entry, the Studio window (made
// when first shown) and the settings window.
class BrimoraApp : public QObject {
    Q_OBJECT
public:
    explicit BrimoraApp(AppNavigation& navigation, QObject* parent = nullptr);
    ~BrimoraApp() override;

    StudioWindow* studioWindow() const { return studio_.get(); }
    // The tray entry comes up here, not at construction, so the launch can
    // draw its first window before it.
    void showTrayIcon();
    void showSettingsWindow();

private:
    void openMainWindow();

    AppNavigation& navigation_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<StudioWindow> studio_;
    std::unique_ptr<SettingsWindow> settings_;
};
