#include "tools/dropshelf/ScreenDropShelfController.h"

#include "navigation/AppLifecyclePreferences.h"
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
#include "tools/dropshelf/ScreenDropShelfView.h"

#include <QAbstractAnimation>
#include <QCursor>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <cmath>

ScreenDropShelfController::ScreenDropShelfController(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    if (!services_.registry)
        services_.registry = &ToolRegistry::shared();
    if (!services_.navigation)
        services_.navigation = &AppNavigation::shared();
    if (!services_.lifecycle)
        services_.lifecycle = &AppLifecyclePreferences::shared();
    if (!services_.settings)
        services_.settings = &SettingsStore::shared();
    if (!services_.fontSize)
        services_.fontSize = [] { return ThemeManager::shared().fontSize(); };
    if (!services_.autoRevealInFileManager)
        services_.autoRevealInFileManager = [] { return JobEngine::shared().autoRevealInFileManager(); };
    if (!services_.clock)
        services_.clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    if (!services_.makeInputMonitor)
        services_.makeInputMonitor = [] { return GlobalInputMonitor::create(); };
    if (!services_.makeWindowSystem)
        services_.makeWindowSystem = [] { return FloatingPanelSystem::create(); };
    if (!services_.makeRootView)
        services_.makeRootView = [](ScreenDropShelfController& shelf) { return new ScreenDropShelfView(shelf); };
    dragSelection_ = services_.dragSelection ? services_.dragSelection : &DragSelection::shared();
    if (!services_.pointer)
        services_.pointer = [] { return QCursor::pos(); };
    if (!services_.after)
        services_.after = [](double seconds, QObject* context, std::function<void()> work) {
            QTimer::singleShot(int(std::lround(seconds * 1000)), context, std::move(work));
        };
    if (!services_.pinnedDragFiles)
        services_.pinnedDragFiles = [] {
            QList<QUrl> files;
            const PinnedScreenshotManager& pins = PinnedScreenshotManager::shared();
            for (const QUuid& id : pins.pinIDs()) {
                if (const std::optional<QUrl> file = pins.dragFileURL(id))
                    files.append(*file);
            }
            return files;
        };
    if (!services_.runInBackground)
        services_.runInBackground = [](std::function<void()> prune) {
            waitingWorkPool()->start(std::move(prune), QThread::LowPriority);
        };

    repeatMemory_ = std::make_unique<QuickDropRepeatMemory>(*services_.settings);
    MemoryPurgeCenter& purgeCenter = services_.purgeCenter ? *services_.purgeCenter : MemoryPurgeCenter::shared();
    purgeCenter.setHandler(QStringLiteral("screenDropShelf"), [self = QPointer(this)](const PurgeLevel&) {
        if (self)
            self->purgeMemory();
    });
    activeDragTimer_.setInterval(dragPollMs);
    activeDragTimer_.setTimerType(Qt::CoarseTimer);
    connect(&activeDragTimer_, &QTimer::timeout, this, &ScreenDropShelfController::pollDragState);
    autoDismissTimer_.setSingleShot(true);
    connect(&autoDismissTimer_, &QTimer::timeout, this, [this] {
        if (autoDismissToken_ == visibilityToken_ && isVisible_)
            hide(true);
    });

    // Switching the shelf off hides it at once; a new position re-places it.
    connect(&lifecycle(), &AppLifecyclePreferences::screenDropShelfEnabledChanged, this, [this](bool enabled) {
        if (!enabled)
            hide(false);
    });
    connect(&lifecycle(), &AppLifecyclePreferences::screenDropShelfPositionChanged, this,
            &ScreenDropShelfController::repositionPanel);
}

ScreenDropShelfController::~ScreenDropShelfController()
{
    removeDismissMonitors();
    delete panel_.data();
}

ScreenDropShelfController& ScreenDropShelfController::shared()
{
    static auto* controller = new ScreenDropShelfController(Services{});
    return *controller;
}

void ScreenDropShelfController::setVisible(bool visible)
{
    if (isVisible_ == visible)
        return;
    isVisible_ = visible;
    Q_EMIT visibleChanged(visible);
}

void ScreenDropShelfController::setPreviewMode(bool preview)
{
    if (isPreviewMode_ == preview)
        return;
    isPreviewMode_ = preview;
    Q_EMIT previewModeChanged(preview);
}

void ScreenDropShelfController::setStage(const ShelfStage& stage)
{
    stage_ = stage;
    Q_EMIT stageChanged();
}

void ScreenDropShelfController::setMaterializingDrop(bool materializing)
{
    if (isMaterializingDrop_ == materializing)
        return;
    isMaterializingDrop_ = materializing;
    Q_EMIT materializingDropChanged(materializing);
}

void ScreenDropShelfController::setDraggedFileSummary(const QString& summary)
{
    draggedFileSummary_ = summary;
    Q_EMIT draggedFileSummaryChanged();
}

void ScreenDropShelfController::setActions(const QList<DropShelfAction>& actions)
{
    actions_ = actions;
    Q_EMIT actionsChanged();
}

void ScreenDropShelfController::setStashState(const FileStashState& state)
{
    stashState_ = state;
    Q_EMIT stashStateChanged();
}

void ScreenDropShelfController::resetQuickSession()
{
    autoDismissTimer_.stop();
    activeSessionID_.reset();
    lastQuickSession_.reset();
}

void ScreenDropShelfController::endDropReading()
{
    cancel(materializationWatchdog_);
    pendingDropMaterializationCount_ = 0;
    setMaterializingDrop(false);
}

double ScreenDropShelfController::now() const { return services_.clock(); }

DropShelfPosition ScreenDropShelfController::position() const { return lifecycle().screenDropShelfPosition(); }

bool ScreenDropShelfController::autoRevealInFileManager() const { return services_.autoRevealInFileManager(); }

JobEngine& ScreenDropShelfController::jobEngine() const
{
    return services_.jobEngine ? *services_.jobEngine : JobEngine::shared();
}

AppNavigation& ScreenDropShelfController::navigation() const { return *services_.navigation; }

AppLifecyclePreferences& ScreenDropShelfController::lifecycle() const { return *services_.lifecycle; }

ToolRegistry& ScreenDropShelfController::registry() const { return *services_.registry; }
