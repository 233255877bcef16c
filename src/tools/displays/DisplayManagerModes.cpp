/*
 * Picks a mode for a display, switches to it through the backend and decides whether the switch
 * stays or has to be confirmed. setHiDPI, resetToDefaultMode and reapplySavedHiDPIChoice choose a
 * descriptor and pass it to applyMode, which looks up the matching backend mode in
 * modesByDisplay_, so a refresh must have read that display first. restoreMode takes a backend
 * mode id and skips that lookup. The new state reaches displays_ through the delayed refresh that
 * both paths schedule.
 */
#include "tools/displays/DisplayManager.h"

#include "platform/SettingsStore.h"
#include "services/localization/LocalizationCenter.h"

std::optional<DisplayBackendMode> DisplayManager::currentSystemMode(quint32 displayID) const
{
    for (const auto& output : backend_->outputs()) {
        if (output.id != displayID || !output.currentModeID)
            continue;
        for (const auto& mode : output.modes) {
            if (mode.id == *output.currentModeID)
                return mode;
        }
    }
    return std::nullopt;
}

// True also when the mode is already running; the status note and a pending revert then stay as
// they were.
bool DisplayManager::applyMode(const DisplayModeDescriptor& mode, quint32 displayID)
{
    const ManagedDisplay* found = display(displayID);
    if (!found)
        return false;
    const ManagedDisplay target = *found;
    const auto modes = modesByDisplay_.find(displayID);
    if (modes == modesByDisplay_.end())
        return false;
    const auto systemMode = modes->second.find(mode.id);
    if (systemMode == modes->second.end())
        return false;
    if (target.currentMode && target.currentMode->id == mode.id)
        return true;
    // Read before the switch, because afterwards the backend would report the new mode and the
    // revert would have no target.
    const std::optional<DisplayBackendMode> previous = currentSystemMode(displayID);
    auto configuration = backend_->beginConfiguration();
    if (!configuration)
        return false;
    if (!configuration->configureMode(displayID, systemMode->second.id) || !configuration->complete()) {
        configuration->cancel();
        setStatusNote(localized(BRIMORA_TEXT("The system could not apply the selected display mode.")));
        return false;
    }
    setStatusNote(std::nullopt);
    // Without a previous mode there is nothing to return to, so the new one stays. So does a safe
    // desktop mode, such as a preferred progressive one; a non-preferred mode starts the countdown
    // instead.
    if (!previous || (mode.isSafe && mode.isUsableForDesktop)) {
        if (!target.isBuiltIn)
            settings_.setBool(hidpiKey(target.persistentKey), mode.isHiDPI);
        resolutionRevert_.cancelPendingRevert();
    } else {
        const QString label = QString::number(mode.width) + QStringLiteral(" \u00D7 ") + QString::number(mode.height)
            + QStringLiteral(" \u00B7 ") + mode.refreshLabel();
        resolutionRevert_.startRevertCountdown(target, label, target.currentMode ? target.currentMode->id : mode.id,
                                               *previous, mode.isHiDPI);
    }
    scheduleSettleRefresh(modeSettleMs);
    return true;
}

void DisplayManager::setHiDPI(bool enabled, quint32 displayID)
{
    const ManagedDisplay* d = display(displayID);
    if (!d)
        return;
    // Searches near the current size and rate, so switching the scale moves the desktop as little
    // as the listed modes allow.
    const auto mode = DisplayModeCatalog::closestMode(DisplayModeCatalog::flattenedModes(d->allOptions),
                                                      d->currentMode, enabled);
    if (mode)
        applyMode(*mode, displayID);
    else
        setStatusNote(localized(BRIMORA_TEXT("No Sharp Text (HiDPI) modes were exposed by the system for this display.")));
}

void DisplayManager::resetToDefaultMode(quint32 displayID)
{
    const ManagedDisplay* d = display(displayID);
    if (!d)
        return;
    // The options run from wide to narrow, so the widest default wins when several are marked.
    // Without a default nothing happens.
    for (const auto& mode : DisplayModeCatalog::flattenedModes(d->allOptions)) {
        if (mode.isDefault) {
            applyMode(mode, displayID);
            return;
        }
    }
}

void DisplayManager::restoreMode(quint32 displayID, quint32 modeID)
{
    auto configuration = backend_->beginConfiguration();
    if (!configuration)
        return;
    if (configuration->configureMode(displayID, modeID))
        configuration->complete();
    else
        configuration->cancel();
    scheduleSettleRefresh(modeSettleMs);
}

void DisplayManager::scheduleSettleRefresh(int delayMs)
{
    // Passes false, as reapplying the saved choice here could change the mode again and schedule
    // another refresh.
    scheduler_->schedule(delayMs, [this] { refresh(false); });
}

void DisplayManager::reapplySavedHiDPIChoice(const ManagedDisplay& d)
{
    if (d.isBuiltIn || !d.hasAnyHiDPIModes)
        return;
    const QString key = hidpiKey(d.persistentKey);
    if (!settings_.contains(key))
        return;
    const bool saved = settings_.boolValue(key, false);
    // An unknown current mode counts as not HiDPI, so a saved false needs no switch.
    if ((!d.currentMode && !saved) || (d.currentMode && d.currentMode->isHiDPI == saved))
        return;
    const auto mode =
        DisplayModeCatalog::closestMode(DisplayModeCatalog::flattenedModes(d.allOptions), d.currentMode, saved);
    // These two flags make applyMode keep the mode without a countdown.
    if (mode && mode->isSafe && mode->isUsableForDesktop)
        applyMode(*mode, d.id);
}
