#pragma once

#include "shell/window/StudioShellContext.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class AppNavigation;
class AppShell;
class ShellProbe;

// The Studio: the main window of Brimora. Its root view, AppShell, holds the
// sidebar and pages only while the navigation says the window is meant to be
// on screen, so a Studio closed to the tray keeps no page in memory.
class StudioWindow : public QWidget {
    Q_OBJECT
public:
    // Over the shared services.
    explicit StudioWindow(AppNavigation& navigation, QWidget* parent = nullptr);
    explicit StudioWindow(StudioShellContext context, QWidget* parent = nullptr);
    ~StudioWindow() override;

    static constexpr int defaultWidth = 1120;
    static constexpr int defaultHeight = 700;
    static constexpr int minimumWidth = 940;
    static constexpr int minimumHeight = 620;

    AppShell* shell() const { return shell_; }
    bool hasContent() const;
    void setSettingsOpener(std::function<void()> openSettings);

    // Shows the window, restoring it when minimised.
    void present();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppNavigation& navigation_;
    AppShell* shell_ = nullptr;
    std::unique_ptr<ShellProbe> probe_;
};
