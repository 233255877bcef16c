/*
 * Wires the parts of the display state together and runs their life cycle. The constructor gives
 * the indicator, the power shortcut, the accessibility probe and the timed revert callbacks into
 * the manager; start() then hooks up the outside events and stop() unhooks them. Screen changes,
 * wake and reconfiguration end in refresh(), which renews the list that the lookups here read.
 * Wake and reconfiguration also drop the cached DDC services first. stop() ends by switching on
 * the outputs recorded as turned off by this program.
 */
#include "tools/displays/DisplayManager.h"

#include "platform/SettingsStore.h"
#include "platform/x11/X11DisplayBackend.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/purge/TimerPurgeScheduler.h"
#include "platform/AudioOutputSource.h"
#include "platform/FloatingPanelSystem.h"
#include "platform/MediaKeyGrab.h"
#include "tools/displays/DDCChannel.h"
#include "tools/displays/DisplayOSDController.h"
#include "ui/permissions/PermissionBanner.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
const QString mediaKeysEnabledKey = QStringLiteral("brimora.displays.mediaKeysEnabled");
} // namespace

// Members are built in the order the class declares them, not in the order of this list. backend_
// and scheduler_ must stay declared before dimmer_, accessibility_ and resolutionRevert_, which
// use them through the members because the parameters have been moved from by then.
DisplayManager::DisplayManager(SettingsStore& settings, std::unique_ptr<DisplayBackend> backend,
                               std::unique_ptr<PurgeScheduler> scheduler, GlobalHotKeyRegistry& hotKeys,
                               BacklightBrightness backlight, AccessibilityAccess accessibility,
                               DisplayHardware hardware, QObject* parent)
    : QObject(parent), settings_(settings), backend_(std::move(backend)), scheduler_(std::move(scheduler)),
      backlight_(std::move(backlight)),
      ddc_(hardware.ddc ? *hardware.ddc : DDCChannel::shared()),
      audioRouter_(std::make_unique<ExternalAudioRouter>(std::move(hardware.audio))),
      dimmer_(std::make_unique<DisplaySoftwareDimmer>(*backend_)),
      osd_(std::make_unique<DisplayOSDController>(
          [this](quint32 id) -> std::optional<DisplayOSDController::ScreenFrames> {
              // Looked up again on each call, so the indicator gets the display's present bounds,
              // and nothing once the display has left the list.
              const ManagedDisplay* d = display(id);
              if (!d)
                  return std::nullopt;
              const QRect frame = d->screenBounds.toRect();
              // Qt knows the area left free by panels, so the display is matched to a Qt screen by
              // exact geometry.
              for (QScreen* screen : QGuiApplication::screens()) {
                  if (screen->geometry() == frame)
                      return DisplayOSDController::ScreenFrames{frame, screen->availableGeometry()};
              }
              // With no matching Qt screen, the full frame stands in for the free area as well.
              return DisplayOSDController::ScreenFrames{frame, frame};
          },
          FloatingPanelSystem::create())),
      mediaKeyTap_(std::make_unique<DisplayMediaKeyTap>(std::move(hardware.keys))), softDisabledStore_(settings),
      powerShortcut_(settings, hotKeys, [this] { togglePowerFromShortcut(); }),
      accessibility_(std::move(accessibility), *scheduler_, [this] { updateMediaKeyTap(); }),
      resolutionRevert_(*scheduler_,
                        {[this](quint32 displayID, quint32 modeID) { restoreMode(displayID, modeID); },
                         [this](const QString& persistentKey, bool hidpi) {
                             // Puts back the saved switch alone; the mode itself goes back through
                             // restoreMode().
                             settings_.setBool(hidpiKey(persistentKey), hidpi);
                         }})
{
    accessibility_.probeAccessibility();
    mediaKeysEnabled_ = settings_.boolValue(mediaKeysEnabledKey, true);
    // An aggressive purge closes the indicator; a soft one leaves it.
    QPointer<DisplayManager> self(this);
    // The handler sits in a shared centre that can outlive this manager, so it captures a guarded
    // pointer and does nothing once the manager is gone.
    MemoryPurgeCenter::shared().setHandler(QStringLiteral("displayManager"), [self](const PurgeLevel& level) {
        if (self && level.isAggressive())
            self->osd_->hide();
    });
}

DisplayManager::~DisplayManager()
{
    // Both pieces hold callbacks that capture this manager, so they are stopped while it is still
    // whole. Turning displays back on is left to stop().
    mediaKeyTap_->stop();
    audioRouter_->stop();
}

DisplayHardware DisplayManager::defaultHardware()
{
    DisplayHardware hardware;
    hardware.audio = AudioOutputSource::createPulse();
    // The key grab is an X11 one; on another platform keys stays null and there is no key tap.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        hardware.keys = MediaKeyGrab::createX11();
    return hardware;
}

DisplayManager& DisplayManager::shared()
{
    // Only a program shown on X changes X's displays (not one run offscreen).
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    // Created on the first call and not deleted, so the destructor does not run for it at exit;
    // the orderly shutdown is stop().
    static auto* manager = new DisplayManager(
        SettingsStore::shared(), std::make_unique<X11DisplayBackend>(onX), std::make_unique<TimerPurgeScheduler>(),
        GlobalHotKeyRegistry::shared(), BacklightBrightness(), DisplayAccessibility::defaultAccess(), defaultHardware());
    return *manager;
}

QString DisplayManager::hidpiKey(const QString& persistentKey)
{
    // Keyed by the persistent key and not by the numeric id, which belongs to the server's current
    // output.
    return QStringLiteral("brimora.displays.hidpi.") + persistentKey;
}

QString DisplayManager::softBrightnessKey(const QString& persistentKey)
{
    return QStringLiteral("brimora.displays.softBrightness.") + persistentKey;
}

bool DisplayManager::isSoftPowerAvailable() const { return backend_->supportsDisplayEnable(); }

std::vector<ManagedDisplay> DisplayManager::externalDisplays() const
{
    std::vector<ManagedDisplay> external;
    // These are copies: changing one does not change the list.
    std::copy_if(displays_.begin(), displays_.end(), std::back_inserter(external),
                 [](const ManagedDisplay& d) { return !d.isBuiltIn; });
    return external;
}

const ManagedDisplay* DisplayManager::display(quint32 id) const
{
    auto it = std::find_if(displays_.begin(), displays_.end(), [&](const ManagedDisplay& d) { return d.id == id; });
    // Points into displays_, so it must not be kept across anything that rebuilds the list. Null
    // means the id is not listed.
    return it == displays_.end() ? nullptr : &*it;
}

void DisplayManager::setMediaKeysEnabled(bool enabled)
{
    const bool changed = enabled != mediaKeysEnabled_;
    mediaKeysEnabled_ = enabled;
    // Written even when the value is unchanged, while the signal goes out only on a real change.
    settings_.setBool(mediaKeysEnabledKey, enabled);
    if (changed)
        Q_EMIT mediaKeysEnabledChanged();
    // The tap reads the setting from its routing state, so that is renewed too.
    syncMediaKeyRouting();
}

void DisplayManager::setStatusNote(const std::optional<QString>& note)
{
    // Setting the same note again, or clearing an absent one, sends no signal.
    if (note == statusNote_)
        return;
    statusNote_ = note;
    Q_EMIT statusNoteChanged();
}

void DisplayManager::start()
{
    if (started_)
        return;
    started_ = true;
    // The callbacks are in place before refresh() at the end, so a key or an output change that
    // follows finds its handler.
    mediaKeyTap_->onAction = [this](const DisplayMediaKeyTap::Action& action) { handleMediaKeyAction(action); };
    audioRouter_->onOutputChanged = [this] { syncMediaKeyRouting(); };
    // updateAudioWatch() starts the router only while this is set.
    watchingAudio_ = true;
    if (!reconfigRegistered_) {
        reconfigConnection_ = connect(backend_.get(), &DisplayBackend::reconfigured, this,
                                      &DisplayManager::handleDisplayReconfiguration);
        reconfigRegistered_ = true;
    }
    // Null when the program runs on a plain QCoreApplication; there are no screens to follow then.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        auto screensChanged = [this] { refresh(false); };
        observers_.push_back(connect(application, &QGuiApplication::screenAdded, this, screensChanged));
        observers_.push_back(connect(application, &QGuiApplication::screenRemoved, this, screensChanged));
        observers_.push_back(connect(application, &QGuiApplication::primaryScreenChanged, this, screensChanged));
        observers_.push_back(connect(application, &QGuiApplication::applicationStateChanged, this,
                                     [this](Qt::ApplicationState state) {
                                         // Access may have been granted in another program's
                                         // window, so it is checked again when the user returns.
                                         if (state == Qt::ApplicationActive)
                                             accessibility_.probeAccessibility();
                                     }));
    }
    // logind sends PrepareForSleep with true before sleep and false after waking. The connection
    // is made by name, so prepareForSleep must remain a slot with this signature.
    QDBusConnection::systemBus().connect(QStringLiteral("org.freedesktop.login1"),
                                         QStringLiteral("/org/freedesktop/login1"),
                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                         QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    // The banner refreshes the list while it finds accessibility granted.
    PermissionBanner::setAccessibilityRefreshHook(PermissionBanner::AccessibilityDependent::displays, this,
                                                  [this] { refresh(false); });
    powerShortcut_.registerPowerHotKey();
    refresh(true);
}

void DisplayManager::prepareForSleep(bool goingToSleep)
{
    if (!goingToSleep)
        handleScreensDidWake();
}

void DisplayManager::handleScreensDidWake()
{
    ddc_.invalidateServiceCache();
    // startProbes() skips the ids in this set, so emptying it lets each external display be asked
    // about its DDC abilities again.
    probedDisplayIDs_.clear();
    refresh(false);
}

void DisplayManager::handleDisplayReconfiguration()
{
    ddc_.invalidateServiceCache();
    // One change of layout can bring several events. Each drops the pending refresh and starts the
    // wait anew: events at 0, 200 and 500 ms give a single refresh at 1050 ms.
    scheduler_->cancel(reconfigDebounceTask_);
    reconfigDebounceTask_ = scheduler_->schedule(reconfigurationDebounceMs, [this] {
        // Zero stands for no pending task, so the next event does not cancel one that has already
        // run.
        reconfigDebounceTask_ = 0;
        refresh(true);
    });
}

void DisplayManager::stop()
{
    mediaKeyTap_->stop();
    if (mediaKeyTapActive_) {
        mediaKeyTapActive_ = false;
        Q_EMIT mediaKeyTapActiveChanged();
    }
    // Cleared along with stopping the router, so a later routing sync cannot start it again.
    watchingAudio_ = false;
    audioRouter_->stop();
    dimmer_->removeAllOverlays();
    osd_->hide();
    powerShortcut_.unregisterPowerHotKey();
    for (const auto& connection : observers_)
        disconnect(connection);
    observers_.clear();
    // The arguments must match those in start() exactly, or the connection stays.
    QDBusConnection::systemBus().disconnect(QStringLiteral("org.freedesktop.login1"),
                                            QStringLiteral("/org/freedesktop/login1"),
                                            QStringLiteral("org.freedesktop.login1.Manager"),
                                            QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    if (reconfigRegistered_) {
        disconnect(reconfigConnection_);
        reconfigRegistered_ = false;
    }
    // Only displays Brimora turned off come back; one switched off elsewhere stays off.
    QSet<quint32> ours;
    // A reference to the store's own records, so the ids are gathered in a separate set and the
    // records are removed only after the last loop over them.
    const auto& records = softDisabledStore_.softDisabledDisplays();
    for (const auto& record : records) {
        if (record.turnedOffByBrimora)
            ours.insert(record.id);
    }
    if (ours.isEmpty())
        return;
    // Without a configuration nothing can be switched, and the records stay.
    auto configuration = backend_->beginConfiguration();
    if (!configuration)
        return;
    for (const auto& record : records) {
        if (record.turnedOffByBrimora && backend_->supportsDisplayEnable())
            configuration->setEnabled(record.id, true);
    }
    // The records go only after the server has taken the change; on failure they still tell which
    // displays were turned off here.
    if (!configuration->complete())
        return;
    softDisabledStore_.removeRecords(ours);
}
