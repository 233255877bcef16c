/*
 * Rebuilds the list of managed displays from what the backend reports. refresh reads the outputs
 * once, brings the soft-disabled records in line, drops state of inactive displays, then builds
 * and sorts the new list and signals a change when it differs. buildDisplay joins identity, modes
 * and the brightness channel, using DDC snapshots stored earlier. On the way readModes fills
 * modesByDisplay_, which applyMode needs to turn a descriptor id into a backend mode.
 */
#include "tools/displays/DisplayManager.h"

#include "platform/SettingsStore.h"
#include "services/localization/LocalizationCenter.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

bool isBuiltIn(const DisplayBackendOutput& output)
{
    if (output.connectorType == QLatin1String("Panel"))
        return true;
    // A fallback for outputs without the connector type. The prefix must open the name, so "eDP-1"
    // matches and "DP-1" doesn't.
    for (const char* prefix : {"eDP", "LVDS", "DSI"}) {
        if (output.outputName.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// The built-in panel by what it is; a monitor by the name its EDID gives, else
// by the connector it hangs on, so two monitors never share one title.
QString displayName(const DisplayBackendOutput& output, bool builtIn)
{
    if (builtIn)
        return localized(BRIMORA_TEXT("Built-in Display"));
    if (const QString name = DisplayEdid::descriptorText(output.edid, 0xFC); !name.isEmpty())
        return name;
    if (!output.outputName.isEmpty())
        return output.outputName;
    return localized(BRIMORA_TEXT("External Display"));
}

// Settings and soft-disabled records use this key, built from the EDID and the connector name,
// rather than the numeric output id.
QString persistentKey(const DisplayBackendOutput& output)
{
    return DisplayEdid::persistentKey(output.edid, output.outputName);
}

} // namespace

// Asks the backend on each call, so it can be newer than displays_.
std::vector<quint32> DisplayManager::activeDisplayIDs() const
{
    std::vector<quint32> ids;
    for (const auto& output : backend_->outputs()) {
        if (output.active)
            ids.push_back(output.id);
    }
    return ids;
}

std::vector<quint32> DisplayManager::onlineDisplayIDs() const
{
    std::vector<quint32> ids;
    for (const auto& output : backend_->outputs())
        ids.push_back(output.id);
    return ids;
}

std::optional<double> DisplayManager::nativeBrightness(quint32 displayID) const
{
    const ManagedDisplay* d = display(displayID);
    if (!d || !d->isBuiltIn)
        return std::nullopt;
    return backlight_.brightness();
}

// Full brightness stands in for a missing or unreadable value. Stored "0.4" gives 0.4, "1.7" gives
// 1, "-0.2" gives 0 and "abc" gives 1.
double DisplayManager::savedSoftBrightness(const QString& persistentKey) const
{
    const QString key = softBrightnessKey(persistentKey);
    if (!settings_.contains(key))
        return 1;
    bool ok = false;
    const double value = settings_.stringValue(key).toDouble(&ok);
    // "nan" parses as a number and would pass through both comparisons below, so it is caught
    // here.
    if (!ok || std::isnan(value))
        return 1;
    return value < 0 ? 0 : std::min(value, 1.0);
}

// Fills the mode fields of the display and the id lookup for applyMode. Both come from the same
// descriptors, so an id offered in an option can be found again.
void DisplayManager::readModes(const DisplayBackendOutput& output, ManagedDisplay& display)
{
    std::optional<DisplayBackendMode> current;
    for (const auto& mode : output.modes) {
        if (output.currentModeID && mode.id == *output.currentModeID)
            current = mode;
    }
    std::vector<DisplayModeDescriptor> list;
    std::map<QString, DisplayBackendMode> byID;
    std::map<QString, DisplayModeDescriptor> kept;
    for (const auto& mode : output.modes) {
        const DisplayModeDescriptor d = DisplayModeCatalog::descriptor(mode);
        list.push_back(d);
        // Different backend modes can share an id: 59.94 and 59.93 Hz both round to 599, and
        // interlacing isn't part of it. The default one wins, then the safe one, then the one
        // usable for the desktop; a full tie keeps the first.
        auto it = kept.find(d.id);
        bool replace = it == kept.end();
        if (!replace) {
            const DisplayModeDescriptor& old = it->second;
            if (d.isDefault != old.isDefault)
                replace = d.isDefault;
            else if (d.isSafe != old.isSafe)
                replace = d.isSafe;
            else if (d.isUsableForDesktop != old.isUsableForDesktop)
                replace = d.isUsableForDesktop;
        }
        if (replace) {
            kept[d.id] = d;
            byID[d.id] = mode;
        }
    }
    std::optional<DisplayModeDescriptor> currentDescriptor;
    if (current) {
        currentDescriptor = DisplayModeCatalog::descriptor(*current);
        // The running mode takes over its id, even from a preferred one, so that id resolves to
        // what is on screen.
        byID[currentDescriptor->id] = *current;
        if (std::none_of(list.begin(), list.end(), [&](const auto& d) { return d.id == currentDescriptor->id; }))
            list.push_back(*currentDescriptor);
    }
    modesByDisplay_[output.id] = std::move(byID);
    display.hasAnyHiDPIModes = std::any_of(list.begin(), list.end(), [](const DisplayModeDescriptor& d) {
        return d.width >= 800 && d.isHiDPI && (d.isDefault || d.isSafe || d.isUsableForDesktop);
    });
    display.currentMode = currentDescriptor;
    // The slider keeps to the scale of the running mode; without a known mode it asks for the
    // non-HiDPI ones.
    display.sliderOptions = DisplayModeCatalog::sliderOptions(list, currentDescriptor && currentDescriptor->isHiDPI);
    display.allOptions = DisplayModeCatalog::allOptions(list);
}

ManagedDisplay DisplayManager::buildDisplay(const DisplayBackendOutput& output)
{
    ManagedDisplay d;
    d.id = output.id;
    d.isBuiltIn = isBuiltIn(output);
    d.isMain = output.primary;
    d.screenBounds = QRectF(output.bounds);
    d.persistentKey = persistentKey(output);
    d.name = displayName(output, d.isBuiltIn);
    readModes(output, d);

    const auto snapshot = ddcCapabilities_.find(output.id);
    // A display has no snapshot until DDC facts were stored for it, and an external one uses
    // software dimming until then.
    const bool hasSnapshot = snapshot != ddcCapabilities_.end();
    if (hasSnapshot) {
        const DDCCapabilitySnapshot& s = snapshot->second;
        d.ddcBrightnessMax = s.brightnessMax;
        d.supportsDDCVolume = s.supportsVolume;
        d.ddcVolumeMax = s.volumeMax;
        d.isMuted = s.isMuted;
        // A maximum of 0 would divide by zero and counts as full volume. Otherwise 30 of 120 gives
        // 0.25, and a reading above the maximum is held at 1.
        d.volume = s.volumeMax == 0 ? 1 : std::clamp(double(s.volumeCurrent) / s.volumeMax, 0.0, 1.0);
    }
    // The backlight comes first, then DDC, then software. A built-in panel without a usable
    // backlight falls through to the other two.
    if (d.isBuiltIn && backlight_.isAvailable())
        d.brightnessMode = BrightnessControlMode::appleNative;
    else if (hasSnapshot && snapshot->second.supportsBrightness)
        d.brightnessMode = BrightnessControlMode::ddcHardware;
    else
        d.brightnessMode = BrightnessControlMode::softwareDimming;

    switch (d.brightnessMode) {
    case BrightnessControlMode::appleNative:
        d.brightness = backlight_.brightness().value_or(1);
        // An overlay left from software dimming would darken the picture on top of the hardware
        // level.
        dimmer_->removeOverlay(d.id);
        break;
    case BrightnessControlMode::ddcHardware: {
        // The iterator is valid here, because this mode is chosen only when a snapshot exists.
        const DDCCapabilitySnapshot& s = snapshot->second;
        d.brightness = s.brightnessMax == 0 ? 1 : std::clamp(double(s.brightnessCurrent) / s.brightnessMax, 0.0, 1.0);
        dimmer_->removeOverlay(d.id);
        break;
    }
    case BrightnessControlMode::softwareDimming:
        d.brightness = savedSoftBrightness(d.persistentKey);
        // Building the display also puts the saved dimming back on screen, so a refresh is not
        // just a read.
        if (dimmer_->setBrightness(d.brightness, d.id) == DisplaySoftwareDimmer::Result::unavailable)
            setStatusNote(localized(BRIMORA_TEXT("Software dimming is not available for this display.")));
        break;
    }
    return d;
}

void DisplayManager::refresh(bool reapplySavedHiDPI)
{
    accessibility_.probeAccessibility();
    const std::vector<DisplayBackendOutput> outputs = backend_->outputs();
    QSet<quint32> active, online;
    for (const auto& output : outputs) {
        online.insert(output.id);
        if (output.active)
            active.insert(output.id);
    }

    std::vector<SoftDisabledDisplayRecord> records;
    const auto& known = softDisabledStore_.softDisabledDisplays();
    // A record survives while its output is listed but inactive. It goes when the display is on
    // again or is no longer listed.
    std::copy_if(known.begin(), known.end(), std::back_inserter(records),
                 [&](const auto& r) { return !active.contains(r.id) && online.contains(r.id); });
    // Inactive external outputs without a record get one as well, so turnOnAllDisplays also
    // reaches displays that were not turned off here. Built-in panels are left out.
    for (const auto& output : outputs) {
        const bool builtIn = isBuiltIn(output);
        if (output.active || builtIn
            || std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.id == output.id; }))
            continue;
        records.push_back({output.id, persistentKey(output), displayName(output, builtIn)});
    }
    softDisabledStore_.setSoftDisabledDisplays(std::move(records));
    softDisabledStore_.saveSoftDisabledRecords();

    // A display that goes inactive loses its marks, so it starts without them when it returns.
    probedDisplayIDs_.intersect(active);
    userTouchedBrightnessIDs_.intersect(active);
    userTouchedVolumeIDs_.intersect(active);
    for (auto it = modesByDisplay_.begin(); it != modesByDisplay_.end();) {
        if (active.contains(it->first)) {
            ++it;
            continue;
        }
        // Must come before the next line, which erases the entry that it->first refers to.
        ddcCapabilities_.erase(it->first);
        it = modesByDisplay_.erase(it);
    }

    std::vector<ManagedDisplay> list;
    // Runs after the cleanup, since buildDisplay adds fresh entries to modesByDisplay_.
    for (const auto& output : outputs) {
        if (output.active)
            list.push_back(buildDisplay(output));
    }
    // The C locale compares numbers as text; names then sort as English does.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    // Digits compare by value, so "Monitor 2" sorts before "Monitor 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), [&](const ManagedDisplay& a, const ManagedDisplay& b) {
        // External displays come first; togglePowerFromShortcut relies on this order for its
        // fallback. Equal names keep the backend's order.
        if (a.isBuiltIn != b.isBuiltIn)
            return !a.isBuiltIn;
        return collator.compare(a.name, b.name) < 0;
    });
    // The list is in place before the signal, so receivers read the new state. An equal list sends
    // nothing.
    if (list != displays_) {
        displays_ = std::move(list);
        Q_EMIT displaysChanged();
    }
    dimmer_->removeOverlays(active);
    publishDDCFacts(outputs);
    syncMediaKeyRouting();
    if (reapplySavedHiDPI) {
        // Works on a copy, so the loop stays valid even if applying a mode leads to displays_
        // being replaced.
        const std::vector<ManagedDisplay> current = displays_;
        for (const ManagedDisplay& d : current) {
            if (!d.isBuiltIn)
                reapplySavedHiDPIChoice(d);
        }
    }
    startProbes();
}
