#pragma once

#include "platform/BacklightBrightness.h"
#include "platform/DisplayBackend.h"
#include "services/purge/PurgeScheduler.h"
#include "tools/displays/DdcProtocol.h"
#include "tools/displays/DisplayAccessibility.h"
#include "tools/displays/DisplayMediaKeyTap.h"
#include "tools/displays/DisplayModels.h"
#include "tools/displays/DisplayPowerShortcut.h"
#include "tools/displays/DisplayResolutionRevert.h"
#include "tools/displays/DisplaySoftwareDimmer.h"
#include "tools/displays/ExternalAudioRouter.h"
#include "tools/displays/SoftDisabledDisplayStore.h"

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

// The one owner of the displays' state: the list of active displays; the
// displays switched off in software, the power shortcut, the keyboard access
// and the timed resolution revert are pieces it owns. It follows
// reconfiguration, activation and wake, and rebuilds its list with refresh().
// GUI thread.
class DisplayManager : public QObject {
    Q_OBJECT
public:
    static constexpr int reconfigurationDebounceMs = 550;
    static constexpr int modeSettleMs = 250;
    static constexpr int powerSettleMs = 350;

    using AccessibilityAccess = DisplayAccessibility::Access;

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
    bool mediaKeysEnabled() const { return mediaKeysEnabled_; }
    void setMediaKeysEnabled(bool enabled);
    bool isMediaKeyTapActive() const { return mediaKeyTapActive_; }
    const std::optional<QString>& statusNote() const { return statusNote_; }
    // The user has read the note.
    void clearStatusNote() { setStatusNote(std::nullopt); }

    bool isStarted() const { return started_; }
    // Soft power is offered exactly when the server can switch outputs.
    bool isSoftPowerAvailable() const;
    std::vector<ManagedDisplay> externalDisplays() const;
    DisplaySoftwareDimmer& dimmer() { return *dimmer_; }
    DisplayOSDController& osd() { return *osd_; }
    DisplayMediaKeyTap& mediaKeyTap() { return *mediaKeyTap_; }
    DDCChannel& ddc() { return ddc_; }
    SoftDisabledDisplayStore& softDisabledStore() { return softDisabledStore_; }
    const SoftDisabledDisplayStore& softDisabledStore() const { return softDisabledStore_; }
    DisplayPowerShortcut& powerShortcut() { return powerShortcut_; }
    DisplayAccessibility& accessibility() { return accessibility_; }
    DisplayResolutionRevert& resolutionRevert() { return resolutionRevert_; }

    void start();
    void stop();
    void refresh(bool reapplySavedHiDPI);
    void updateMediaKeyTap();
    void syncMediaKeyRouting();
    void updateAudioWatch();
    void handleMediaKeyAction(const DisplayMediaKeyTap::Action& action);
    void handleDisplayReconfiguration();
    // The displays woke: every display is refreshed as after a wake.
    void handleScreensDidWake();

    // Active and connected outputs, in the server's order.
    std::vector<quint32> activeDisplayIDs() const;
    std::vector<quint32> onlineDisplayIDs() const;
    std::optional<double> nativeBrightness(quint32 displayID) const;
    double savedSoftBrightness(const QString& persistentKey) const;

    // Modes; one that may not show a usable picture starts the timed revert.
    bool applyMode(const DisplayModeDescriptor& mode, quint32 displayID);
    void setHiDPI(bool enabled, quint32 displayID);
    void resetToDefaultMode(quint32 displayID);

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
    void mediaKeysEnabledChanged();
    void mediaKeyTapActiveChanged();
    void statusNoteChanged();

private:
    Q_SLOT void prepareForSleep(bool goingToSleep);

    void setStatusNote(const std::optional<QString>& note);
    const ManagedDisplay* display(quint32 id) const;
    ManagedDisplay* mutableDisplay(quint32 id);
    void startProbes();
    void publishDDCFacts(const std::vector<DisplayBackendOutput>& outputs);
    // Sends a DDC write and keeps it in the display's snapshot, so a refresh shows it.
    void writeDDC(quint32 displayID, const QString& name, DDCControl control, quint16 value);
    ManagedDisplay buildDisplay(const DisplayBackendOutput& output);
    void readModes(const DisplayBackendOutput& output, ManagedDisplay& display);
    void reapplySavedHiDPIChoice(const ManagedDisplay& display);
    // The timed revert ran out, or the user asked for the earlier mode.
    void restoreMode(quint32 displayID, quint32 modeID);
    void scheduleSettleRefresh(int delayMs);
    std::optional<DisplayBackendMode> currentSystemMode(quint32 displayID) const;
    // Completes a turn-on; the records of `ids` go when the server took it.
    void finishTurningOn(DisplayConfiguration& configuration, const QSet<quint32>& ids);

    SettingsStore& settings_;
    std::unique_ptr<DisplayBackend> backend_;
    std::unique_ptr<PurgeScheduler> scheduler_;
    BacklightBrightness backlight_;

    std::vector<ManagedDisplay> displays_;
    bool mediaKeysEnabled_ = true;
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
    std::vector<QMetaObject::Connection> observers_;
    QMetaObject::Connection reconfigConnection_;
    PurgeScheduler::TaskID reconfigDebounceTask_ = 0;
    DDCChannel& ddc_;
    std::unique_ptr<ExternalAudioRouter> audioRouter_;
    std::unique_ptr<DisplaySoftwareDimmer> dimmer_;
    std::unique_ptr<DisplayOSDController> osd_;
    std::unique_ptr<DisplayMediaKeyTap> mediaKeyTap_;
    SoftDisabledDisplayStore softDisabledStore_;
    DisplayPowerShortcut powerShortcut_;
    DisplayAccessibility accessibility_;
    DisplayResolutionRevert resolutionRevert_;
};
