#pragma once

#include "services/purge/PurgeLevel.h"
#include "tools/network/NetworkSample.h"
#include "tools/network/NetworkSettings.h"
#include "tools/network/NetworkSpeedStatusView.h"
#include "tools/network/NetworkSystemSampler.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class LocalizationCenter;
class MemoryPurgeCenter;
class NetworkSamplerQueue;
class NetworkSpeedPopoverView;
class QSystemTrayIcon;
class SettingsStore;
class SleepWakeWatch;
class ThemeManager;

// Runs the network monitor: a tray icon of its own with the two rate lines,
// the sampler thread and its timer, the popover, idle hiding, and pausing while
// the machine sleeps. Settings are stored at once under "brimora.networkSpeed.*".
class NetworkSpeedMonitorController : public QObject {
    Q_OBJECT
public:
    struct Services {
        SettingsStore& settings;
        LocalizationCenter& l10n;
        ThemeManager& theme;
        MemoryPurgeCenter& purgeCenter;
        NetworkSystemSource source = {};
    };

    explicit NetworkSpeedMonitorController(Services services, QObject* parent = nullptr);
    ~NetworkSpeedMonitorController() override;
    static NetworkSpeedMonitorController& shared();

    // Settings; each setter stores the value and applies it, also when unchanged.
    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled);
    NetworkSpeedUnit unit() const { return unit_; }
    void setUnit(NetworkSpeedUnit unit);
    NetworkRefreshInterval refreshInterval() const { return refreshInterval_; }
    void setRefreshInterval(NetworkRefreshInterval interval);
    NetworkColorTheme colorTheme() const { return colorTheme_; }
    void setColorTheme(NetworkColorTheme theme);
    bool hideWhenIdle() const { return hideWhenIdle_; }
    void setHideWhenIdle(bool hide);

    // What the popover shows; published while it is open.
    double uploadBps() const { return uploadBps_; }
    double downloadBps() const { return downloadBps_; }
    bool isOnline() const { return isOnline_; }
    bool isVPNActive() const { return isVPNActive_; }
    const QString& interfaceLabel() const { return interfaceLabel_; }
    const std::optional<QString>& localIP() const { return localIP_; }
    const std::optional<QString>& gatewayIP() const { return gatewayIP_; }
    uint64_t sessionTxBytes() const { return sessionTxBytes_; }
    uint64_t sessionRxBytes() const { return sessionRxBytes_; }
    const QList<double>& uploadHistory() const { return uploadHistory_; }
    const QList<double>& downloadHistory() const { return downloadHistory_; }

    void start();
    // Termination: sleep, wake and language no longer followed.
    void stop();
    void enable();
    void disable();
    void isEnabledDidChange();
    void togglePopover();
    void popoverDidClose();
    void resetSession();
    void cancelDiagnostics();
    void applySample(const NetworkSample& sample);
    void handleSleep();
    void handleWake();
    void handleMemoryPurge(const PurgeLevel& level);

    // Inspection.
    bool isStarted() const { return isStarted_; }
    bool isSleeping() const { return isSleeping_; }
    bool isPopoverOpen() const { return isPopoverOpen_; }
    bool isSamplerRunning() const;
    // Blocks until the sampler has run every job posted so far; their results
    // are then queued for this thread.
    void waitForSampler();
    int samplerIntervalSeconds() const;
    int idleTicks() const { return idleTicks_; }
    QSystemTrayIcon* statusItem() const { return statusItem_.get(); }
    const std::optional<NetworkSpeedStatusView>& statusView() const { return statusView_; }
    NetworkSpeedPopoverView* popover() const;

Q_SIGNALS:
    // A published field changed (rates, state, totals, histories).
    void publishedChanged();
    // One of the five settings changed.
    void settingsChanged();

private:
    void refreshStatusView();
    // Unit and colours: stored, then the icon and the popover redrawn.
    void storeAndRedraw(const QString& key, const QString& value);
    void updateIdleVisibility(double uploadBps, double downloadBps);
    void startSamplerTimer();
    void ensureStatusItem();
    void removeStatusItem();
    bool panelIsDark() const;
    void publishSessionReset();

    Services services_;
    bool isEnabled_ = true;
    NetworkSpeedUnit unit_ = NetworkSpeedUnit::bytesPerSecond;
    NetworkRefreshInterval refreshInterval_ = NetworkRefreshInterval::oneSecond;
    NetworkColorTheme colorTheme_ = NetworkColorTheme::amberEmerald;
    bool hideWhenIdle_ = false;

    double uploadBps_ = 0;
    double downloadBps_ = 0;
    bool isOnline_ = true;
    bool isVPNActive_ = false;
    QString interfaceLabel_ = QStringLiteral("Wi-Fi");
    std::optional<QString> localIP_;
    std::optional<QString> gatewayIP_;
    uint64_t sessionTxBytes_ = 0;
    uint64_t sessionRxBytes_ = 0;
    QList<double> uploadHistory_;
    QList<double> downloadHistory_;

    std::unique_ptr<QSystemTrayIcon> statusItem_;
    std::optional<NetworkSpeedStatusView> statusView_;
    bool statusViewDark_ = false;
    QPointer<NetworkSpeedPopoverView> popover_;
    bool isPopoverOpen_ = false;
    bool isStarted_ = false;
    bool isSleeping_ = false;
    int idleTicks_ = 0;
    double lastUploadBps_ = 0;
    double lastDownloadBps_ = 0;
    std::unique_ptr<NetworkSamplerQueue> samplerQueue_;
    std::unique_ptr<SleepWakeWatch> sleepWatch_;
    QList<QMetaObject::Connection> languageConnections_;
};
