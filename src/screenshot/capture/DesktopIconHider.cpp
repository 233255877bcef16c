/*
 * Reads the stored auto-hide setting at construction, passing false as the fallback, and offers
 * one shared instance built on the shared settings store.
 */
#include "screenshot/capture/DesktopIconHider.h"

#include "platform/SettingsStore.h"

#include <QWidget>

DesktopIconHider::DesktopIconHider(SettingsStore& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults), autoHideDuringRecording_(defaults.boolValue(autoHideKey, false))
{
}

DesktopIconHider::~DesktopIconHider() = default;

DesktopIconHider& DesktopIconHider::shared()
{
    // Created on the first call and not deleted, so it takes no part in the cleanup at exit.
    static auto* hider = new DesktopIconHider(SettingsStore::shared());
    return *hider;
}

void DesktopIconHider::toggle() {}
void DesktopIconHider::setManualHidden(bool) {}
void DesktopIconHider::setAutoHideDuringRecording(bool) {}
void DesktopIconHider::beginTemporaryHide() {}
void DesktopIconHider::endTemporaryHide() {}
QList<QWidget*> DesktopIconHider::overlayWindows() const { return {}; }
void DesktopIconHider::applyState() {}
