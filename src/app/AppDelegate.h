#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

class AppNavigation;
class AppLifecyclePreferences;
class LocalDiagnosticsManager;
class MemoryPurgeCenter;
class ToolRegistry;

// What the user sees first once the launch sequence is done.
enum class FirstWindowAction {
    presentOnboarding, // first run: the Studio opens with onboarding at its first step
    stayInTray,        // start minimised with nothing handed over
    none,              // routing already showed the Studio
    showStudio,
};
FirstWindowAction firstWindowAction(bool onboardingCompleted, bool startMinimized, bool externalInput);

// Starts Brimora's services in their fixed order, routes what the command line,
// opened links and second launches hand over, and decides the first window.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // Without a purge center or diagnostics manager the shared ones serve; the
    // shared diagnostics keep their files in the data folder's "Diagnostics".
    AppDelegate(AppNavigation& navigation, AppLifecyclePreferences& lifecycle, ToolRegistry& registry,
                QString quickActionQueueFolder, MemoryPurgeCenter* purgeCenter = nullptr,
                LocalDiagnosticsManager* diagnostics = nullptr, QObject* parent = nullptr);

    bool openedExternalInputOnLaunch() const { return openedExternalInputOnLaunch_; }

    // Applies the task-bar policy and queues the launch sequence with the
    // arguments this process was started with.
    void applicationDidFinishLaunching(const QStringList& launchArguments);
    void runLaunchSequence(const QStringList& launchArguments);

    void handleCommandLine(const QStringList& arguments);
    // A silent update check 4 s from now; none when the delegate is gone by then.
    void scheduleUpdateCheck();
    static constexpr int updateCheckDelayMs = 4000;
    void handleOpenedURLs(const QList<QUrl>& urls);
    // Arguments handed over by a second launch; none means "show Brimora".
    void handleForwardedArguments(const QStringList& arguments);
    // A reopen shows the Studio only when no Brimora window is on screen.
    void handleReopen();
    void reopenMainWindow();
    void hideMainWindowIfStillHidden();
    // A desktop whose tray is still missing this long after launch gets the
    // Studio even on a minimised start; the icon appears if a tray comes later.
    static constexpr int trayWaitMs = 3000;
    void showStudioIfTrayMissing();
    // Tests stand in for the desktop's tray and shorten the wait for it.
    void setTrayAvailability(std::function<bool()> available) { trayAvailable_ = std::move(available); }
    void setTrayWait(int ms) { trayWaitMs_ = ms; }
    // Runs when the application is about to quit.
    void stopServices();
    // Brings the tray icon up; called first when the services start.
    void setTrayIconStarter(std::function<void()> start) { trayIconStarter_ = std::move(start); }
    // How long the services wait for the first window's first picture at most.
    static constexpr int firstFrameWaitMs = 1000;

private:
    void startServices();
    void handleArguments(const QStringList& arguments);
    void decideFirstWindow();

    AppNavigation& navigation_;
    AppLifecyclePreferences& lifecycle_;
    ToolRegistry& registry_;
    QString quickActionQueueFolder_;
    MemoryPurgeCenter& purgeCenter_;
    LocalDiagnosticsManager& diagnostics_;
    bool openedExternalInputOnLaunch_ = false;
    int trayWaitMs_ = trayWaitMs;
    std::function<bool()> trayAvailable_;
    std::function<void()> trayIconStarter_;
};
