/*
 * Assembles the shelf from its pieces, fills the services left empty and wires the signals by
 * which a step in one piece moves the others. Much of the control runs through placement_: its
 * signals for showing, a changed stage and hiding reach the drag watcher, dismissal, tile drops
 * and jobs. The pieces are handed the same services_, which is filled before the first of them is
 * built. start() only sets the drag watcher going, while purgeMemory() gathers the files still in
 * use from several pieces before staged ones are pruned. Destruction takes the monitors and the
 * panel down while the pieces still exist.
 */
#include "tools/dropshelf/ScreenDropShelfController.h"

#include "tools/dropshelf/DropShelfSettings.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "framework/jobs/JobEngine.h"
#include "platform/DragSelection.h"
#include "platform/FloatingPanelSystem.h"
#include "platform/GlobalInputMonitor.h"
#include "platform/SettingsStore.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "services/futures/WaitingWork.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/theme/ThemeManager.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"
#include "tools/dropshelf/views/ScreenDropShelfView.h"

#include <QCursor>
#include <QDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace {

// Works on its own copy and replaces only members that are null or empty, so a caller can supply
// one service and still get the process-wide rest. Members not tested here pass through as given.
ScreenDropShelfController::Services withDefaults(ScreenDropShelfController::Services services)
{
    if (!services.registry)
        services.registry = &ToolRegistry::shared();
    if (!services.navigation)
        services.navigation = &AppNavigation::shared();
    if (!services.shelfSettings)
        services.shelfSettings = &DropShelfSettings::shared();
    if (!services.settings)
        services.settings = &SettingsStore::shared();
    // Asks the theme at each call instead of keeping a number, so a later change of font size
    // shows in the next fontScale().
    if (!services.fontSize)
        services.fontSize = [] { return ThemeManager::shared().fontSize(); };
    if (!services.autoRevealInFileManager)
        services.autoRevealInFileManager = [] { return JobEngine::shared().autoRevealInFileManager(); };
    // Seconds on the steady clock, which does not jump when the system time is set. Only
    // differences between two readings mean anything.
    if (!services.clock)
        services.clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    if (!services.makeInputMonitor)
        services.makeInputMonitor = [] { return GlobalInputMonitor::create(); };
    if (!services.makeWindowSystem)
        services.makeWindowSystem = [] { return FloatingPanelSystem::create(); };
    if (!services.makeRootView)
        services.makeRootView = [](ScreenDropShelfController& shelf) { return new ScreenDropShelfView(shelf); };
    if (!services.dragSelection)
        services.dragSelection = &DragSelection::shared();
    if (!services.pointer)
        services.pointer = [] { return QCursor::pos(); };
    // Rounds to whole milliseconds: 0.0016 s gives 1.6 and so 2, where a plain cast would give 1.
    // The call is dropped if context is destroyed before the time is up.
    if (!services.after)
        services.after = [](double seconds, QObject* context, std::function<void()> work) {
            QTimer::singleShot(int(std::lround(seconds * 1000)), context, std::move(work));
        };
    // Collected afresh at each call; a pin without a drag file is left out.
    if (!services.pinnedDragFiles)
        services.pinnedDragFiles = [] {
            QList<QUrl> files;
            const PinnedScreenshotManager& pins = PinnedScreenshotManager::shared();
            for (const QUuid& id : pins.pinIDs()) {
                if (const std::optional<QUrl> file = pins.dragFileURL(id))
                    files.append(*file);
            }
            return files;
        };
    // The callable runs on a pool thread, so it has to carry its data by value and must not touch
    // the shelf's pieces or widgets.
    if (!services.runInBackground)
        services.runInBackground = [](std::function<void()> prune) {
            waitingWorkPool()->start(std::move(prune), QThread::LowPriority);
        };
    if (!services.purgeCenter)
        services.purgeCenter = &MemoryPurgeCenter::shared();
    return services;
}

} // namespace

// The two callbacks given to placement_ go through this because routing_ and stash_ are built
// later; they look up the tile count and the stashed files when called, so both are current.
ScreenDropShelfController::ScreenDropShelfController(Services services, QObject* parent)
    : QObject(parent)
    , services_(withDefaults(std::move(services)))
    , placement_(services_,
                 [this]() -> QWidget* { return services_.makeRootView ? services_.makeRootView(*this) : nullptr; },
                 {[this] { return int(routing_.actions().size()); }, [this] { return stash_.stashState().urls; }})
    , studioOpener_(services_, placement_)
    , dismissal_(services_, placement_)
    , tileDrops_(services_, placement_)
    , dragWatcher_(services_, placement_, dismissal_, tileDrops_, routing_, jobs_)
    , jobs_(services_, placement_)
    , passwords_(placement_, jobs_, studioOpener_)
    , quickOptions_(services_, placement_, jobs_, passwords_, studioOpener_)
    , routing_(services_, placement_, tileDrops_, dragWatcher_, quickOptions_, stash_, jobs_, studioOpener_)
    , stash_(services_, placement_, dismissal_, dragWatcher_, tileDrops_, jobs_, quickOptions_, routing_, studioOpener_)
{
    // What the others do when a piece below them moves on.
    connect(&placement_, &DropShelfPlacement::showing, this, [this] {
        // A hide armed when an earlier drag ended, or the timer of an earlier result, would
        // otherwise close what is just coming up.
        dragWatcher_.cancelPendingHide();
        dismissal_.stopAutoDismiss();
    });
    connect(&placement_, &DropShelfPlacement::stageChanged, this, [this] {
        // A stage without a session gives null here and leaves what was remembered before in
        // place.
        if (const QuickDropSession* session = placement_.stage().session())
            jobs_.rememberSession(*session);
    });
    connect(&placement_, &DropShelfPlacement::previewShown, &dismissal_, &DropShelfDismissal::installDismissMonitors);
    connect(&placement_, &DropShelfPlacement::stageShown, &dismissal_, &DropShelfDismissal::followStage);
    connect(&tileDrops_, &DropShelfTileDrops::dropReadingStarted, this, [this] {
        dragWatcher_.cancelPendingHide();
        dragWatcher_.stopDragPoll();
    });
    connect(&jobs_, &QuickJobRunner::passwordRefused, &passwords_, &PDFPasswordPrompter::presentPDFPasswordPrompt);
    connect(&passwords_, &PDFPasswordPrompter::unlockedForFollowUp, &quickOptions_,
            &DropShelfQuickOptions::presentPDFQuickOptions);
    // What belongs to a single showing ends here, whoever asked for the hide. The stash is not
    // touched, so its files outlast the panel.
    connect(&placement_, &DropShelfPlacement::hiding, this, [this] {
        dragWatcher_.cancelPendingHide();
        tileDrops_.endDropReading();
        dragWatcher_.stopDragPoll();
        dismissal_.stopAutoDismiss();
        tileDrops_.clearTargetedTiles();
        jobs_.resetQuickSession();
        dismissal_.removeDismissMonitors();
    });

    // The purge centre can outlive this controller: the QPointer turns null on destruction and a
    // later purge then does nothing. The level is ignored, each purge does the same work.
    services_.purgeCenter->setHandler(QStringLiteral("screenDropShelf"), [self = QPointer(this)](const PurgeLevel&) {
        if (self)
            self->purgeMemory();
    });
    // Switching the shelf off hides it at once; a new position re-places it.
    connect(services_.shelfSettings, &DropShelfSettings::screenDropShelfEnabledChanged, this, [this](bool enabled) {
        if (!enabled)
            placement_.hide(false);
    });
    connect(services_.shelfSettings, &DropShelfSettings::screenDropShelfPositionChanged, &placement_,
            &DropShelfPlacement::repositionPanel);
}

// The members are destroyed after this body, in reverse order of declaration and so stash_ first;
// the panel has to be gone by then. Deleting it is harmless if none was made.
ScreenDropShelfController::~ScreenDropShelfController()
{
    dismissal_.removeDismissMonitors();
    // Its views hand their tile targets back while the pieces are still here.
    delete placement_.panel();
}

ScreenDropShelfController& ScreenDropShelfController::shared()
{
    // Built on the first call with all services at their defaults and never deleted, so no
    // destructor touches widgets or other singletons at exit.
    static auto* controller = new ScreenDropShelfController(Services{});
    return *controller;
}

void ScreenDropShelfController::start() { dragWatcher_.start(); }

void ScreenDropShelfController::purgeMemory()
{
    placement_.releasePanelIfHidden();
    QList<QUrl> keeping = stash_.stashState().urls;
    keeping += services_.pinnedDragFiles();
    if (const std::optional<QuickDropSession>& last = jobs_.lastQuickSession())
        keeping += last->urls;
    if (const QuickDropSession* shown = placement_.stage().session())
        keeping += shown->urls;
    // Brings the paths to one spelling for comparison: /tmp/x/../a.png becomes /tmp/a.png. A URL
    // that is not a local file turns into an empty one.
    for (QUrl& url : keeping)
        url = QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
    dragWatcher_.pruneStaging(keeping, DropShelfDragWatcher::purgeKeepsYoungerThan);
}

bool ScreenDropShelfController::autoRevealInFileManager() const { return services_.autoRevealInFileManager(); }

// The leading :: is needed: inside the class the plain name finds this member, which takes no
// argument and hides the free function.
double ScreenDropShelfController::fontScale() const { return ::fontScale(services_.fontSize()); }

DropShelfPosition ScreenDropShelfController::shelfPosition() const
{
    return services_.shelfSettings->screenDropShelfPosition();
}
