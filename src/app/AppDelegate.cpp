/*
 * Carries Brimora from launch to quit: it starts and stops the shared services, hands over files,
 * links and tool requests to the navigation, and picks the first window. A launch without
 * arguments decides the window first and starts the services after its first picture; a launch
 * with arguments starts the services, routes the arguments and decides last. Routing and that
 * decision share one flag, openedExternalInputOnLaunch_, which must be set before
 * decideFirstWindow reads it. Second launches enter through handleForwardedArguments and use the
 * same routing without deciding a first window again.
 */
#include "app/AppDelegate.h"

#include "app/CommandLine.h"
#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/FirstFrame.h"
#include "navigation/MainWindows.h"
#include "navigation/ToolRegistry.h"
#include "framework/ApplicationDataFolder.h"
#include "imaging/TextRecognitionEngine.h"
#include "monitors/BatteryMonitorController.h"
#include "screenshot/analysis/CascadeFaceDetector.h"
#include "services/diagnostics/LocalDiagnosticsManager.h"
#include "services/futures/WaitingWork.h"
#include "services/purge/ContentWindows.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/theme/ThemeManager.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "tools/network/NetworkSpeedMonitorController.h"
#include "shell/entry/CloseMainWindows.h"
#include "shell/entry/DeepLink.h"
#include "shell/entry/QuickActionRequest.h"
#include "support/bugreport/BugReportManager.h"
#include "support/updates/UpdateChecker.h"
#include "tools/displays/DisplayManager.h"
#include "tools/utilities/ColorPickerController.h"
#include "tools/utilities/QuickScratchpadController.h"
#include "tools/utilities/KeepAwakeController.h"
#include "ui/icons/StudioIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUuid>
#include <QWindow>

// The order of the tests is the rule: unfinished onboarding wins over everything, and handed-over
// input wins over a minimised start. So with onboarding done, startMinimized and externalInput
// both true give none, not stayInTray.
FirstWindowAction firstWindowAction(bool onboardingCompleted, bool startMinimized, bool externalInput)
{
    if (!onboardingCompleted)
        return FirstWindowAction::presentOnboarding;
    if (externalInput)
        return FirstWindowAction::none;
    return startMinimized ? FirstWindowAction::stayInTray : FirstWindowAction::showStudio;
}

namespace {

// The folder is set before shared() is called, so the manager is never fetched here without its
// place on disk.
LocalDiagnosticsManager& sharedDiagnostics()
{
    LocalDiagnosticsManager::setSharedDirectory(QDir(applicationDataFolder()).filePath(QStringLiteral("Diagnostics")));
    return LocalDiagnosticsManager::shared();
}

} // namespace

// The navigation, lifecycle and registry are kept as references, as are a given purge center and
// diagnostics manager, so all of them must outlive the delegate.
AppDelegate::AppDelegate(AppNavigation& navigation, AppLifecyclePreferences& lifecycle, ToolRegistry& registry,
                         QString quickActionQueueFolder, MemoryPurgeCenter* purgeCenter,
                         LocalDiagnosticsManager* diagnostics, QObject* parent)
    : QObject(parent), navigation_(navigation), lifecycle_(lifecycle), registry_(registry),
      quickActionQueueFolder_(std::move(quickActionQueueFolder)),
      purgeCenter_(purgeCenter ? *purgeCenter : MemoryPurgeCenter::shared()),
      diagnostics_(diagnostics ? *diagnostics : sharedDiagnostics()),
      trayAvailable_(&QSystemTrayIcon::isSystemTrayAvailable)
{
    // Without an application object nothing is connected, and stopServices then has to be called
    // by hand.
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &AppDelegate::stopServices);
}

void AppDelegate::applicationDidFinishLaunching(const QStringList& launchArguments)
{
    lifecycle_.applyTaskbarEntryPolicy(false);
    // The zero timer lets the caller finish and runs the sequence from the event loop. The
    // arguments are copied into the lambda, and the timer is dropped if the delegate is destroyed
    // first.
    QTimer::singleShot(0, this, [this, launchArguments] { runLaunchSequence(launchArguments); });
}

void AppDelegate::runLaunchSequence(const QStringList& launchArguments)
{
    // Comes ahead of both launch paths, so the appearance is set before either of them can show a
    // window.
    ThemeManager::shared().applyAppearance();
    lifecycle_.refreshLaunchAtLoginStatus();
    // A plain launch shows its first window before the services and the tray
    // icon start, and starts them once that window has drawn its first picture:
    // started in between, they held the picture back by a tenth of a second.
    // Arguments may open a tool, which expects its services running.
    if (launchArguments.isEmpty()) {
        scheduleUpdateCheck();
        // Windows already waiting for their first picture are noted, so that only those added by
        // decideFirstWindow hold the services back. If A waits before and A and B wait after, the
        // services wait for B alone.
        const QList<QWindow*> waitingBefore = windowsAwaitingFirstFrame();
        decideFirstWindow();
        QList<QWindow*> shown = windowsAwaitingFirstFrame();
        shown.removeIf([&](QWindow* window) { return waitingBefore.contains(window); });
        runAfterFirstFrame(shown, this, [this] { startServices(); }, firstFrameWaitMs);
        return;
    }
    // This order is needed: a routed tool expects its services, and routing sets the flag that
    // makes decideFirstWindow leave the window alone. Deciding first would treat the launch as one
    // without input.
    startServices();
    handleArguments(launchArguments);
    scheduleUpdateCheck();
    decideFirstWindow();
}

void AppDelegate::startServices()
{
    // Brimora's own icon first: the tray places icons in the order they come.
    if (trayIconStarter_)
        trayIconStarter_();
    registry_.startToolModules();
    // Prunes the drops left over from earlier runs, then watches for file drags.
    ScreenDropShelfController::shared().start();
    NetworkSpeedMonitorController::shared().start();
    BatteryMonitorController::shared().start();
    KeepAwakeController::shared().start();
    ColorPickerController::shared().start();
    QuickScratchpadController::shared().start();
    // The report sheet brings the Studio up the way onboarding does; only changes count.
    connect(&BugReportManager::shared(), &BugReportManager::showReportModalChanged, &navigation_,
            &AppNavigation::modalFlagDidChange);
    diagnostics_.subscribe();
    // The engines several tools share sit below the purge center: the
    // recognizers and classifiers no work holds go with the Studio.
    purgeCenter_.setHandler(QStringLiteral("idleRecognitionEngines"), [](const PurgeLevel& level) {
        if (!level.isAggressive())
            return;
        releaseIdleTextEngines();
        CascadeFaceDetector::releaseIdle();
    });
    // The pools' idle threads go too, with what each kept for itself, before the allocator's relief.
    purgeCenter_.setHandler(QStringLiteral("idlePoolThreads"), [](const PurgeLevel& level) {
        if (level.isAggressive())
            endIdlePoolThreads();
    });
    purgeCenter_.setHandler(QStringLiteral("hiddenWindowSurfaces"), [](const PurgeLevel& level) {
        if (level.isAggressive())
            ContentWindows::releaseHiddenWindowSurfaces();
    });
    purgeCenter_.setHandler(QStringLiteral("studioIcons"), [](const PurgeLevel& level) {
        if (level.isAggressive())
            StudioIcons::releaseCachedImages();
    });
    // Started after the handlers above are set, so a purge the center begins by itself finds them
    // in place.
    purgeCenter_.start();
}

void AppDelegate::scheduleUpdateCheck()
{
    // Without the precise type Qt uses a coarse timer for a wait this long, which may be off by 5
    // percent, or 200 ms of the 4000.
    QTimer::singleShot(updateCheckDelayMs, Qt::PreciseTimer, this,
                       [] { UpdateChecker::shared().checkForUpdates(false); });
}

void AppDelegate::handleArguments(const QStringList& arguments)
{
    // Both parts may be present. The command line is handled first, so files it names are routed
    // before any links.
    const SplitArguments split = splitLaunchArguments(arguments);
    handleCommandLine(split.commandLine);
    if (!split.urls.isEmpty())
        handleOpenedURLs(split.urls);
}

void AppDelegate::handleCommandLine(const QStringList& arguments)
{
    const CommandLineRequest request = parseCommandLine(arguments, QDir::currentPath());
    // Files take priority, with the tool passed along as their destination. A tool alone is just
    // opened, and with neither the flag stays as it was, so the launch still counts as having no
    // input.
    if (!request.files.isEmpty()) {
        openedExternalInputOnLaunch_ = true;
        navigation_.routeFiles(request.files, request.toolID);
    } else if (request.toolID) {
        openedExternalInputOnLaunch_ = true;
        navigation_.openTool(*request.toolID);
    }
}

void AppDelegate::handleOpenedURLs(const QList<QUrl>& urls)
{
    // Local files are collected and routed in one call after the loop, while links are acted on as
    // they come. For file A, a link and file B, the link is handled first and then A and B go
    // together.
    const QSet<QString> toolIDs = registry_.toolIDs();
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            files.append(url);
            continue;
        }
        // A link that does not parse against the registered tools is skipped, and the remaining
        // ones are still handled.
        const auto route = parseDeepLink(url, toolIDs);
        if (!route)
            continue;
        // Files from all manifests of one link are joined into one request. If they yield none,
        // the link falls back to opening its tool, and without a tool it does nothing and leaves
        // the flag alone.
        QList<QUrl> requested;
        for (const QString& name : route->manifestNames)
            requested += readQuickActionRequest(name, quickActionQueueFolder_);
        if (!requested.isEmpty()) {
            openedExternalInputOnLaunch_ = true;
            navigation_.routeFiles(requested, route->toolID);
        } else if (route->toolID) {
            openedExternalInputOnLaunch_ = true;
            navigation_.openTool(*route->toolID);
        }
    }
    if (!files.isEmpty()) {
        openedExternalInputOnLaunch_ = true;
        navigation_.routeFiles(files);
    }
}

void AppDelegate::handleForwardedArguments(const QStringList& arguments)
{
    if (arguments.isEmpty())
        handleReopen();
    else
        handleArguments(arguments);
}

void AppDelegate::handleReopen()
{
    if (!MainWindows::hasVisibleWindows())
        reopenMainWindow();
}

void AppDelegate::reopenMainWindow() { navigation_.showMainWindow(); }

void AppDelegate::decideFirstWindow()
{
    // The flag is read once, here, so input that arrives later has no say in the first window.
    switch (firstWindowAction(lifecycle_.hasCompletedOnboarding(), lifecycle_.startMinimizedToMenuBar(),
                              openedExternalInputOnLaunch_)) {
    case FirstWindowAction::presentOnboarding:
        lifecycle_.setOnboardingInitialStep(0);
        lifecycle_.setOnboardingPresentationID(QUuid::createUuid());
        // Set after the step and the presentation ID, so whatever reacts to it finds both already
        // in place.
        lifecycle_.setShowOnboarding(true);
        navigation_.showMainWindow();
        break;
    case FirstWindowAction::stayInTray: {
        // A session may start its panel beside the autostart programs.
        QTimer::singleShot(trayWaitMs_, this, &AppDelegate::showStudioIfTrayMissing);
        // The hidden state is recorded before the windows close, as both delayed checks ask the
        // navigation and not the windows themselves.
        navigation_.setMainWindowVisible(false);
        closeMainWindows();
        purgeCenter_.purge(PurgeLevel::aggressive());
        // A second pass shortly after the first. It is skipped when the Studio has been opened in
        // those 180 ms, so it doesn't close a window the user just asked for.
        QTimer::singleShot(180, this, &AppDelegate::hideMainWindowIfStillHidden);
        break;
    }
    case FirstWindowAction::none:
        break;
    case FirstWindowAction::showStudio:
        navigation_.showMainWindow();
        break;
    }
}

void AppDelegate::hideMainWindowIfStillHidden()
{
    if (navigation_.isMainWindowVisible())
        return;
    closeMainWindows();
    purgeCenter_.purge(PurgeLevel::aggressive());
}

void AppDelegate::showStudioIfTrayMissing()
{
    // Both tests are needed: a Studio that is already open is left alone, and with a tray present
    // the icon is the way in. Only a hidden Studio without a tray would leave the user no visible
    // Brimora.
    if (!navigation_.isMainWindowVisible() && !trayAvailable_())
        navigation_.showMainWindow();
}

// Quitting can come while a plain launch still waits for its first picture, before startServices
// has run. A stop added here must therefore cope with a service that was never started.
void AppDelegate::stopServices()
{
    KeepAwakeController::shared().stop();
    ColorPickerController::shared().stop();
    QuickScratchpadController::shared().stop();
    NetworkSpeedMonitorController& networkMonitor = NetworkSpeedMonitorController::shared();
    networkMonitor.stop();
    networkMonitor.disable();
    BatteryMonitorController::shared().stop();
    diagnostics_.unsubscribe();
    DisplayManager::shared().stop();
}
