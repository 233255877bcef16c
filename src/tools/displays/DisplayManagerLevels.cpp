/*
 * Carries brightness, volume and mute from the sliders and keys to the hardware, and takes in what
 * the monitors report. A change updates the display's entry in the list, goes out by backlight,
 * DDC or overlay, shows the indicator if asked, and then signals. Probe answers arrive later
 * through applyCapabilitySnapshot(), which can move a display from dimming to DDC. The sets of ids
 * touched by the user decide whether the reported level or the user's one wins. Key routing is
 * then worked out again from the updated list.
 */
#include "tools/displays/DisplayManager.h"

#include "platform/SettingsStore.h"
#include "services/futures/ThenWhileAlive.h"
#include "tools/displays/DDCChannel.h"
#include "tools/displays/DisplayOSDController.h"

#include <algorithm>
#include <cmath>

namespace {

double clampLevel(double level) { return std::isnan(level) ? 0 : std::clamp(level, 0.0, 1.0); }

double fraction(quint16 current, quint16 maximum)
{
    // A maximum of 0 would divide by zero and counts as full level. A reading of 30 out of 120
    // gives 0.25, and one above the maximum gives 1.
    return maximum == 0 ? 1 : std::clamp(double(current) / maximum, 0.0, 1.0);
}

const QString brightnessSymbol = QStringLiteral("sun.max.fill");
const QString volumeSymbol = QStringLiteral("speaker.wave.2.fill");
const QString mutedSymbol = QStringLiteral("speaker.slash.fill");

} // namespace

// The writable twin of display(), with the same limit on how long the pointer lasts. Callers that
// change the entry emit displaysChanged() themselves.
ManagedDisplay* DisplayManager::mutableDisplay(quint32 id)
{
    auto it = std::find_if(displays_.begin(), displays_.end(), [&](const ManagedDisplay& d) { return d.id == id; });
    return it == displays_.end() ? nullptr : &*it;
}

void DisplayManager::writeDDC(quint32 displayID, const QString& name, DDCControl control, quint16 value)
{
    ddc_.scheduleWrite(displayID, name, control, value);
    auto it = ddcCapabilities_.find(displayID);
    // Before the first probe answer there is no snapshot to keep in step, and the write alone is
    // enough.
    if (it == ddcCapabilities_.end())
        return;
    switch (control) {
    case DDCControl::brightness:
        // Capped at the maximum so that the snapshot holds no reading beyond the monitor's range.
        it->second.brightnessCurrent = std::min(value, it->second.brightnessMax);
        break;
    case DDCControl::volume:
        it->second.volumeCurrent = std::min(value, it->second.volumeMax);
        break;
    case DDCControl::mute:
        it->second.isMuted = value == 1;
        break;
    }
}

void DisplayManager::setBrightness(double level, quint32 displayID, bool showOSD)
{
    ManagedDisplay* d = mutableDisplay(displayID);
    if (!d)
        return;
    // Marks the level as the user's, so that a probe answer still on its way does not overwrite
    // it.
    userTouchedBrightnessIDs_.insert(displayID);
    const double x = clampLevel(level);
    d->brightness = x;
    switch (d->brightnessMode) {
    case BrightnessControlMode::appleNative:
        backlight_.setBrightness(x);
        // A leftover overlay would dim the picture a second time on top of the backlight.
        dimmer_->removeOverlay(displayID);
        break;
    case BrightnessControlMode::ddcHardware: {
        // The raw value is on the monitor's own scale, whose maximum came with the probe.
        const quint16 raw = ddcRawValue(x, d->ddcBrightnessMax);
        writeDDC(displayID, d->name, DDCControl::brightness, raw);
        dimmer_->removeOverlay(displayID);
        break;
    }
    case BrightnessControlMode::softwareDimming:
        // Only this route saves the level in the settings. Seventeen significant digits let a
        // double be read back unchanged.
        settings_.setString(softBrightnessKey(d->persistentKey), QString::number(x, 'g', 17));
        dimmer_->setBrightness(x, displayID);
        break;
    }
    const QString name = d->name;
    // The indicator first: what follows the change (the pages and the tray) is not on the key's path.
    if (showOSD)
        osd_->show(displayID, name, brightnessSymbol, false, x);
    Q_EMIT displaysChanged();
}

void DisplayManager::setVolume(double level, quint32 displayID, bool showOSD)
{
    ManagedDisplay* d = mutableDisplay(displayID);
    if (!d || !d->supportsDDCVolume)
        return;
    userTouchedVolumeIDs_.insert(displayID);
    const double x = clampLevel(level);
    d->volume = x;
    // Any audible level ends the mute: at 0.5 and muted, one volume-down step gives 0.4375 and
    // sound returns. A level of 0.005 or less leaves the mute as it is. The unmute is queued ahead
    // of the volume.
    if (x > 0.005 && d->isMuted) {
        d->isMuted = false;
        writeDDC(displayID, d->name, DDCControl::mute, 2);
    }
    const quint16 raw = ddcRawValue(x, d->ddcVolumeMax);
    writeDDC(displayID, d->name, DDCControl::volume, raw);
    const QString name = d->name;
    const bool muted = d->isMuted;
    if (showOSD)
        osd_->show(displayID, name, muted ? mutedSymbol : volumeSymbol, muted, x);
    Q_EMIT displaysChanged();
}

void DisplayManager::toggleMute(quint32 displayID, bool showOSD)
{
    ManagedDisplay* d = mutableDisplay(displayID);
    if (!d || !d->supportsDDCVolume)
        return;
    // One set covers volume and mute, since a probe answer would replace both together.
    userTouchedVolumeIDs_.insert(displayID);
    const bool muted = !d->isMuted;
    d->isMuted = muted;
    // The DDC mute control takes 1 for muted and 2 for sounding.
    const quint16 value = muted ? 1 : 2;
    writeDDC(displayID, d->name, DDCControl::mute, value);
    const QString name = d->name;
    // The volume is not changed by muting, so the indicator shows the level that unmuting returns
    // to.
    const double volume = d->volume;
    if (showOSD)
        osd_->show(displayID, name, muted ? mutedSymbol : volumeSymbol, muted, volume);
    Q_EMIT displaysChanged();
}

void DisplayManager::applyCapabilitySnapshot(const DDCCapabilitySnapshot& c, quint32 displayID)
{
    // An answer without either ability may come from a monitor that was not ready, so its id is
    // released and the next startProbes() asks again.
    if (!c.supportsBrightness && !c.supportsVolume)
        probedDisplayIDs_.remove(displayID);
    // Stored before anything below writes, because writeDDC() updates this snapshot. It is kept
    // even if the display is not in the list.
    ddcCapabilities_[displayID] = c;
    ManagedDisplay* d = mutableDisplay(displayID);
    if (!d)
        return;
    if (!userTouchedVolumeIDs_.contains(displayID)) {
        d->isMuted = c.isMuted;
        d->volume = fraction(c.volumeCurrent, c.volumeMax);
    }
    // A display on the native route stays there, whatever the monitor reports.
    if (d->brightnessMode != BrightnessControlMode::appleNative && c.supportsBrightness) {
        // The user moved the slider before the answer came, so that level is sent to the monitor
        // instead of being replaced by the reported one.
        if (userTouchedBrightnessIDs_.contains(displayID)) {
            const quint16 raw = ddcRawValue(d->brightness, c.brightnessMax);
            writeDDC(displayID, d->name, DDCControl::brightness, raw);
        } else {
            d->brightness = fraction(c.brightnessCurrent, c.brightnessMax);
        }
        // The monitor now does the dimming itself, so the overlay must go.
        dimmer_->removeOverlay(displayID);
        d->brightnessMode = BrightnessControlMode::ddcHardware;
        d->ddcBrightnessMax = c.brightnessMax;
    }
    d->supportsDDCVolume = c.supportsVolume;
    d->ddcVolumeMax = c.volumeMax;
    Q_EMIT displaysChanged();
    // Comes after the new mode and volume support are in the list, as both the routing and the
    // audio watch read them there.
    syncMediaKeyRouting();
}

void DisplayManager::publishDDCFacts(const std::vector<DisplayBackendOutput>& outputs)
{
    std::vector<DDCDisplayFacts> facts;
    for (const auto& output : outputs) {
        if (!output.active)
            continue;
        // Without a readable EDID the display is still published, with its identity fields left at
        // their defaults.
        const auto edid = DdcProtocol::parseEDID(output.edid);
        DDCDisplayFacts f{output.id};
        const ManagedDisplay* listed = display(output.id);
        f.isBuiltIn = listed ? listed->isBuiltIn : false;
        if (edid) {
            f.vendor = edid->manufacturerID;
            f.model = edid->productCode;
            f.serial = edid->serialNumber;
            f.serialString = edid->serialString.value_or(QString());
        }
        facts.push_back(f);
    }
    ddc_.setDisplays(std::move(facts));
}

void DisplayManager::startProbes()
{
    for (const ManagedDisplay& d : displays_) {
        if (d.isBuiltIn || probedDisplayIDs_.contains(d.id))
            continue;
        // Marked before the answer arrives, so a second call in the meantime does not probe the
        // same display twice.
        probedDisplayIDs_.insert(d.id);
        // Copied because the list entry may be gone by the time the answer comes.
        const quint32 id = d.id;
        thenWhileAlive(ddc_.probeCapabilities(id, d.name), this,
                       [this, id](const DDCCapabilitySnapshot& snapshot) { applyCapabilitySnapshot(snapshot, id); });
    }
}

void DisplayManager::updateMediaKeyTap()
{
    // The keys are worth taking if an external display is dimmed by DDC or overlay, or if the
    // sound goes to a monitor with DDC volume.
    const bool wanted = std::any_of(displays_.begin(), displays_.end(),
                                    [](const ManagedDisplay& d) {
                                        return !d.isBuiltIn && d.brightnessMode != BrightnessControlMode::appleNative;
                                    })
        || audioRouter_->ddcAudioDisplayID(displays_).has_value();
    bool active = false;
    // All three conditions are needed, and active also stays false if the tap fails to start.
    if (mediaKeysEnabled_ && wanted && accessibility_.isAccessibilityGranted())
        active = mediaKeyTap_->start();
    else
        mediaKeyTap_->stop();
    if (active != mediaKeyTapActive_) {
        mediaKeyTapActive_ = active;
        Q_EMIT mediaKeyTapActiveChanged();
    }
}

// The sound server is watched only while a monitor with speakers is there, so
// its client library is never loaded on a machine without one.
void DisplayManager::updateAudioWatch()
{
    const bool monitorSpeakers = std::any_of(displays_.begin(), displays_.end(), [](const ManagedDisplay& d) {
        return !d.isBuiltIn && d.supportsDDCVolume;
    });
    // This runs on every routing sync, so the router is told to start or stop repeatedly in the
    // same state.
    if (watchingAudio_ && monitorSpeakers)
        audioRouter_->start();
    else
        audioRouter_->stop();
}

void DisplayManager::syncMediaKeyRouting()
{
    // The watch is settled first, then the routing is filled, and the tap is started last so that
    // it begins with current bounds and sound target.
    updateAudioWatch();
    std::vector<DisplayMediaKeyTap::Bounds> bounds;
    for (const ManagedDisplay& d : externalDisplays()) {
        if (d.brightnessMode != BrightnessControlMode::appleNative)
            bounds.push_back({d.id, d.screenBounds});
    }
    mediaKeyTap_->routing().set(mediaKeysEnabled_, std::move(bounds), audioRouter_->ddcAudioDisplayID(displays_));
    updateMediaKeyTap();
}

void DisplayManager::handleMediaKeyAction(const DisplayMediaKeyTap::Action& action)
{
    // A normal step is 0.0625 and a fine one 0.015625, so four fine steps make one normal step.
    // The sum may leave the range, as 0.95 + 0.0625 does; the setters clamp it.
    const double change = (action.fine ? 1.0 / 64 : 1.0 / 16) * action.deltaSign;
    const ManagedDisplay* d = display(action.displayID);
    switch (action.kind) {
    case DisplayMediaKeyTap::Action::Kind::brightness:
        if (d)
            setBrightness(d->brightness + change, action.displayID, true);
        break;
    case DisplayMediaKeyTap::Action::Kind::volume:
        if (d)
            setVolume(d->volume + change, action.displayID, true);
        break;
    case DisplayMediaKeyTap::Action::Kind::mute:
        // Needs no check of d, since toggleMute() looks the display up itself and ignores an
        // unknown id.
        toggleMute(action.displayID, true);
        break;
    }
}
