#pragma once

#include "platform/DisplayBackend.h"
#include "services/purge/PurgeScheduler.h"
#include "tools/displays/DisplayModels.h"

#include <QObject>

#include <functional>
#include <optional>

// The timed revert of a display mode that may not show a usable picture: it
// counts down once a second and puts the earlier mode back at zero, unless the
// user keeps the new one first.
class DisplayResolutionRevert : public QObject {
    Q_OBJECT
public:
    static constexpr int revertSeconds = 15;

    struct Hooks {
        // Puts the earlier mode back on the display.
        std::function<void(quint32 displayID, quint32 modeID)> restoreMode;
        // The user keeps the new mode of an external display: its Sharp Text choice is stored.
        std::function<void(const QString& persistentKey, bool hidpi)> keepHiDPI;
    };

    DisplayResolutionRevert(PurgeScheduler& scheduler, Hooks hooks, QObject* parent = nullptr);

    const std::optional<PendingResolutionRevert>& pendingRevert() const { return pendingRevert_; }
    void startRevertCountdown(const ManagedDisplay& display, const QString& targetLabel,
                              const QString& previousModeID, const DisplayBackendMode& previous, bool newHiDPI);
    void keepPendingResolution();
    void cancelPendingRevert();
    void revertPendingResolution();

Q_SIGNALS:
    void pendingRevertChanged();

private:
    struct PreviousMode {
        quint32 displayID = 0;
        DisplayBackendMode mode;
        QString persistentKey;
        bool pendingHiDPI = false;
        bool isBuiltIn = false;
    };

    void setPendingRevert(std::optional<PendingResolutionRevert> pending);
    void scheduleRevertTick();

    PurgeScheduler& scheduler_;
    Hooks hooks_;
    std::optional<PendingResolutionRevert> pendingRevert_;
    PurgeScheduler::TaskID revertTask_ = 0;
    std::optional<PreviousMode> pendingPreviousMode_;
};
