/*
 * Switches displays off and on and keeps a record of those that are off. Each change is a backend
 * configuration that is begun, filled and then completed or cancelled, and the soft-disabled
 * records change after completion has succeeded. Turning on one display or all of them ends in
 * finishTurningOn. The shortcut chooses between these methods from the records, the pointer
 * position and the active outputs.
 */
#include "tools/displays/DisplayManager.h"

#include "services/localization/LocalizationCenter.h"

#include <algorithm>

namespace {

// Half-open, so a point on the edge between two displays belongs to one of them.
bool boundsContain(const QRectF& bounds, const QPointF& point)
{
    // With left 0 and width 1920, x = 1919.5 is inside and x = 1920 belongs to the neighbour on
    // the right.
    return point.x() >= bounds.left() && point.x() < bounds.left() + bounds.width() && point.y() >= bounds.top()
        && point.y() < bounds.top() + bounds.height();
}

} // namespace

void DisplayManager::turnOffDisplay(quint32 displayID)
{
    if (!backend_->supportsDisplayEnable()) {
        setStatusNote(localized(BRIMORA_TEXT("Display power toggling is not supported on this system.")));
        return;
    }
    const std::vector<quint32> active = activeDisplayIDs();
    const ManagedDisplay* found = display(displayID);
    // The active list is read afresh from the backend, so the count doesn't depend on the last
    // refresh. An inactive or unknown display ends here with the same note.
    if (std::find(active.begin(), active.end(), displayID) == active.end() || active.size() < 2 || !found) {
        setStatusNote(localized(BRIMORA_TEXT("Brimora always keeps at least one active display on.")));
        return;
    }
    // The record below needs the key and name after the output is off, so they come from a copy.
    const ManagedDisplay target = *found;
    // Ends the countdown before outputs change, so it can't restore a mode in the middle of the
    // switch.
    resolutionRevert_.cancelPendingRevert();
    dimmer_->removeOverlay(displayID);
    auto configuration = backend_->beginConfiguration();
    if (!configuration)
        return;
    if (!configuration->setEnabled(displayID, false)) {
        configuration->cancel();
        setStatusNote(localized(BRIMORA_TEXT("Could not turn off this display cleanly.")));
        return;
    }
    if (!configuration->complete()) {
        setStatusNote(localized(BRIMORA_TEXT("Could not turn off this display cleanly.")));
        return;
    }
    // One record per id: a display that is already known keeps its existing record.
    if (const auto& known = softDisabledStore_.softDisabledDisplays();
        std::none_of(known.begin(), known.end(), [&](const auto& r) { return r.id == displayID; })) {
        auto records = known;
        records.push_back({displayID, target.persistentKey, target.name, true});
        softDisabledStore_.setSoftDisabledDisplays(std::move(records));
        softDisabledStore_.saveSoftDisabledRecords();
    }
    setStatusNote(std::nullopt);
    // Runs at once. It keeps the new record as long as the backend still lists the output as
    // inactive.
    refresh(false);
}

void DisplayManager::turnOnDisplay(quint32 displayID)
{
    auto configuration = backend_->beginConfiguration();
    if (!configuration)
        return;
    if (!backend_->supportsDisplayEnable() || !configuration->setEnabled(displayID, true)) {
        configuration->cancel();
        setStatusNote(localized(BRIMORA_TEXT("Could not turn on this display cleanly.")));
        return;
    }
    finishTurningOn(*configuration, {displayID});
}

void DisplayManager::turnOnAllDisplays()
{
    if (softDisabledStore_.softDisabledDisplays().empty())
        return;
    auto configuration = backend_->beginConfiguration();
    if (!configuration)
        return;
    QSet<quint32> enabled;
    // All accepted outputs share one configuration and come on together. If two of three records
    // are accepted, those two ids go to finishTurningOn and the third record stays for another
    // try.
    for (const auto& record : softDisabledStore_.softDisabledDisplays()) {
        if (backend_->supportsDisplayEnable() && configuration->setEnabled(record.id, true))
            enabled.insert(record.id);
    }
    if (enabled.isEmpty()) {
        configuration->cancel();
        setStatusNote(localized(BRIMORA_TEXT("Could not turn on this display cleanly.")));
        return;
    }
    finishTurningOn(*configuration, enabled);
}

// Expects a configuration with the enable requests already in it. On failure the records stay, so
// the displays can still be turned on later.
void DisplayManager::finishTurningOn(DisplayConfiguration& configuration, const QSet<quint32>& ids)
{
    if (!configuration.complete()) {
        setStatusNote(localized(BRIMORA_TEXT("Could not turn on this display cleanly.")));
        return;
    }
    softDisabledStore_.removeRecords(ids);
    setStatusNote(std::nullopt);
    // Delayed, unlike the refresh after turning off, to give the outputs time to come up.
    scheduleSettleRefresh(powerSettleMs);
}

void DisplayManager::togglePowerFromShortcut()
{
    const std::vector<quint32> active = activeDisplayIDs();
    const QPointF pointer = backend_->pointerLocation();
    auto eligible = [&](const ManagedDisplay& d) {
        // The same conditions as in turnOffDisplay, so the shortcut stays silent where that method
        // would show its note about the last display.
        return active.size() >= 2 && std::find(active.begin(), active.end(), d.id) != active.end();
    };
    // With display A off and the pointer on active external B, B goes off too if another display
    // remains active. With the pointer on the built-in panel, or on no display, A comes back
    // instead.
    if (!softDisabledStore_.softDisabledDisplays().empty()) {
        auto under = std::find_if(displays_.begin(), displays_.end(),
                                  [&](const ManagedDisplay& d) { return boundsContain(d.screenBounds, pointer); });
        if (under != displays_.end() && !under->isBuiltIn && eligible(*under))
            turnOffDisplay(under->id);
        else
            turnOnAllDisplays();
        return;
    }
    auto under = std::find_if(displays_.begin(), displays_.end(), [&](const ManagedDisplay& d) {
        return !d.isBuiltIn && boundsContain(d.screenBounds, pointer);
    });
    if (under != displays_.end() && eligible(*under)) {
        turnOffDisplay(under->id);
        return;
    }
    // displays_ holds external displays first, sorted by name, so this fallback takes the first by
    // name.
    auto first = std::find_if(displays_.begin(), displays_.end(), [](const ManagedDisplay& d) { return !d.isBuiltIn; });
    if (first != displays_.end() && eligible(*first))
        turnOffDisplay(first->id);
}
