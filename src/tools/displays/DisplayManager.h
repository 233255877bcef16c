#pragma once

#include "platform/BacklightBrightness.h"
#include "platform/DisplayBackend.h"
#include "services/hotkeys/KeyCombo.h"
#include "services/purge/PurgeScheduler.h"
#include "tools/displays/DdcProtocol.h"
#include "tools/displays/DisplayMediaKeyTap.h"
#include "tools/displays/DisplayModels.h"
#include "tools/displays/DisplaySoftwareDimmer.h"
#include "tools/displays/ExternalAudioRouter.h"

#include <QFuture>
#include <QObject>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DDCChannel;
class AudioOutputSource;
class DisplayOSDController;
class GlobalHotKey;
class GlobalHotKeyRegistry;
class MediaKeyGrab;
class SettingsStore;

// The monitors' own controls and the keys. Without a DDC object the shared
// one serves; without an audio source or a key grab there is no routing of
// the sound keys, and no key tap.
struct DisplayHardware {
    DDCChannel* ddc = nullptr;
    std::shared_ptr<AudioOutputSource> audio;
    std::unique_ptr<MediaKeyGrab> keys;
};

// The one owner of the displays' state: the list of active displays, the
// displays switched off in software, a pending resolution revert and the power
// shortcut. It follows reconfiguration, activation and wake, and rebuilds its
// list with refresh(). GUI thread.
class DisplayManager : public QObject {
    Q_OBJECT
public:
    static constexpr int reconfigurationDebounceMs = 550;
    static constexpr int revertSeconds = 15;
    static constexpr int modeSettleMs = 250;
    static constexpr int powerSettleMs = 350;
    static constexpr int accessibilityRequestDelayMs = 300;

    // Whether the process may watch the keyboard; both answer asynchronously.
    struct AccessibilityAccess {
        std::function<QFuture<bool>()> probe;
        std::function<QFuture<bool>()> request;
    };
    static AccessibilityAccess defaultAccessibilityAccess();

    using Hardware = DisplayHardware;
    static Hardware defaultHardware();

    DisplayManager(SettingsStore& settings, std::unique_ptr<DisplayBackend> backend,
                   std::unique_ptr<PurgeScheduler> scheduler, GlobalHotKeyRegistry& hotKeys,
                   BacklightBrightness backlight, AccessibilityAccess accessibility, DisplayHardware hardware = {},
                   QObject* parent = nullptr);
    ~DisplayManager() override;
    static DisplayManager& shared();

    // Published state.
    const std::vector<ManagedDisplay>& displays() const { return displays_; }
    const std::vector<SoftDisabledDisplayRecord>& softDisabledDisplays() const { return softDisabledDisplays_; }
    void setSoftDisabledDisplays(std::vector<SoftDisabledDisplayRecord> records);
    const std::optional<PendingResolutionRevert>& pendingRevert() const { return pendingRevert_; }
    bool mediaKeysEnabled() const { return mediaKeysEnabled_; }
    void setMediaKeysEnabled(bool enabled);
    const std::optional<KeyCombo>& togglePowerShortcut() const { return togglePowerShortcut_; }
    void setTogglePowerShortcut(const std::optional<KeyCombo>& combo);
    bool isAccessibilityGranted() const { return accessibilityGranted_; }
    bool isMediaKeyTapActive() const { return mediaKeyTapActive_; }
    const std::optional<QString>& statusNote() const { return statusNote_; }
    // The user has read the note.
    void clearStatusNote() { setStatusNote(std::nullopt); }

    bool isStarted() const { return started_; }
    bool hasPowerHotKey() const { return powerHotKey_ != nullptr; }
    // Soft power is offered exactly when the server can switch outputs.
    bool isSoftPowerAvailable() const;
    std::vector<ManagedDisplay> externalDisplays() const;
    DisplaySoftwareDimmer& dimmer() { return *dimmer_; }
    DisplayOSDController& osd() { return *osd_; }
    DisplayMediaKeyTap& mediaKeyTap() { return *mediaKeyTap_; }
    DDCChannel& ddc() { return ddc_; }

    void start();
    void stop();
    void refresh(bool reapplySavedHiDPI);
    void registerPowerHotKey();
    void requestAccessibilityAccess();
    void updateMediaKeyTap();
    void syncMediaKeyRouting();
    void updateAudioWatch();
    void handleMediaKeyAction(const DisplayMediaKeyTap::Action& action);
    void handleDisplayReconfiguration();
    // The displays woke: every display is refreshed as after a wake.
    void handleScreensDidWake();
    void saveSoftDisabledRecords();

    // Active and connected outputs, in the server's order.
    std::vector<quint32> activeDisplayIDs() const;
    std::vector<quint32> onlineDisplayIDs() const;
    std::optional<double> nativeBrightness(quint32 displayID) const;
    double savedSoftBrightness(const QString& persistentKey) const;

    // Modes and the timed revert.
    bool applyMode(const DisplayModeDescriptor& mode, quint32 displayID);
    void setHiDPI(bool enabled, quint32 displayID);
    void resetToDefaultMode(quint32 displayID);
    void keepPendingResolution();
    void cancelPendingRevert();
    void revertPendingResolution();

    // Levels; the indicator shows only when asked (the keys ask, the sliders do not).
    void setBrightness(double level, quint32 displayID, bool showOSD);
    void setVolume(double level, quint32 displayID, bool showOSD);
    void toggleMute(quint32 displayID, bool showOSD);
    void applyCapabilitySnapshot(const DDCCapabilitySnapshot& snapshot, quint32 displayID);

    // Soft power.
    void turnOffDisplay(quint32 displayID);
    void turnOnDisplay(quint32 displayID);
    void turnOnAllDisplays();
    void togglePowerFromShortcut();

    static QString hidpiKey(const QString& persistentKey);
    static QString softBrightnessKey(const QString& persistentKey);

Q_SIGNALS:
    void displaysChanged();
    void softDisabledDisplaysChanged();
    void pendingRevertChanged();
    void mediaKeysEnabledChanged();
    void togglePowerShortcutChanged();
    void accessibilityGrantedChanged();
    void mediaKeyTapActiveChanged();
    void statusNoteChanged();

private:
    Q_SLOT void prepareForSleep(bool goingToSleep);

    struct PreviousMode {
        quint32 displayID = 0;
        DisplayBackendMode mode;
        QString persistentKey;
        bool pendingHiDPI = false;
        bool isBuiltIn = false;
    };

    std::optional<KeyCombo> loadTogglePowerShortcut() const;
    void saveTogglePowerShortcut(const std::optional<KeyCombo>& combo);
    std::vector<SoftDisabledDisplayRecord> loadSoftDisabledRecords() const;
    void setStatusNote(const std::optional<QString>& note);
    void setAccessibilityGranted(bool granted);
    void probeAccessibility();
    void setPendingRevert(std::optional<PendingResolutionRevert> pending);
    const ManagedDisplay* display(quint32 id) const;
    ManagedDisplay* mutableDisplay(quint32 id);
    void startProbes();
    void publishDDCFacts(const std::vector<DisplayBackendOutput>& outputs);
    // Sends a DDC write and keeps it in the display's snapshot, so a refresh shows it.
    void writeDDC(quint32 displayID, const QString& name, DDCControl control, quint16 value);
    ManagedDisplay buildDisplay(const DisplayBackendOutput& output);
    void readModes(const DisplayBackendOutput& output, ManagedDisplay& display);
    void reapplySavedHiDPIChoice(const ManagedDisplay& display);
    void startRevertCountdown(const ManagedDisplay& display, const QString& targetLabel,
                              const QString& previousModeID, const DisplayBackendMode& previous, bool newHiDPI);
    void scheduleRevertTick();
    void scheduleSettleRefresh(int delayMs);
    std::optional<DisplayBackendMode> currentSystemMode(quint32 displayID) const;
    void removeRecords(const QSet<quint32>& ids);
    // Completes a turn-on; the records of `ids` go when the server took it.
    void finishTurningOn(DisplayConfiguration& configuration, const QSet<quint32>& ids);

    SettingsStore& settings_;
    std::unique_ptr<DisplayBackend> backend_;
    std::unique_ptr<PurgeScheduler> scheduler_;
    GlobalHotKeyRegistry& hotKeys_;
    BacklightBrightness backlight_;
    AccessibilityAccess accessibility_;

    std::vector<ManagedDisplay> displays_;
    std::vector<SoftDisabledDisplayRecord> softDisabledDisplays_;
    std::optional<PendingResolutionRevert> pendingRevert_;
    bool mediaKeysEnabled_ = true;
    std::optional<KeyCombo> togglePowerShortcut_;
    bool accessibilityGranted_ = false;
    bool mediaKeyTapActive_ = false;
    std::optional<QString> statusNote_;
    bool started_ = false;
    bool watchingAudio_ = false;
    bool reconfigRegistered_ = false;
    std::map<quint32, std::map<QString, DisplayBackendMode>> modesByDisplay_;
    std::map<quint32, DDCCapabilitySnapshot> ddcCapabilities_;
    QSet<quint32> probedDisplayIDs_;
    QSet<quint32> userTouchedBrightnessIDs_;
    QSet<quint32> userTouchedVolumeIDs_;
    std::unique_ptr<GlobalHotKey> powerHotKey_;
    std::vector<QMetaObject::Connection> observers_;
    QMetaObject::Connection reconfigConnection_;
    PurgeScheduler::TaskID revertTask_ = 0;
    PurgeScheduler::TaskID reconfigDebounceTask_ = 0;
    std::optional<PreviousMode> pendingPreviousMode_;
    DDCChannel& ddc_;
    std::unique_ptr<ExternalAudioRouter> audioRouter_;
    std::unique_ptr<DisplaySoftwareDimmer> dimmer_;
    std::unique_ptr<DisplayOSDController> osd_;
    std::unique_ptr<DisplayMediaKeyTap> mediaKeyTap_;
    // Each probe takes a number; only the newest answer counts.
    quint64 accessibilityProbeGeneration_ = 0;
};
