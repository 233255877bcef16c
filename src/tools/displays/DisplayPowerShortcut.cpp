/*
 * Keeps one optional key combination in step across memory, the settings store and the hot key
 * registry. Construction loads it, and each change goes through the setter, which stores and
 * registers it again. An empty optional means no shortcut: its setting is removed and nothing is
 * registered.
 */
#include "tools/displays/DisplayPowerShortcut.h"

#include "platform/SettingsStore.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"

namespace {
const QString togglePowerShortcutKey = QStringLiteral("brimora.displays.togglePowerShortcut");
} // namespace

DisplayPowerShortcut::DisplayPowerShortcut(SettingsStore& settings, GlobalHotKeyRegistry& hotKeys,
                                           std::function<void()> onPress, QObject* parent)
    : QObject(parent), settings_(settings), hotKeys_(hotKeys), onPress_(std::move(onPress))
{
    togglePowerShortcut_ = loadTogglePowerShortcut();
    saveTogglePowerShortcut(togglePowerShortcut_);
    registerPowerHotKey();
}

DisplayPowerShortcut::~DisplayPowerShortcut() = default;

void DisplayPowerShortcut::setTogglePowerShortcut(const std::optional<KeyCombo>& combo)
{
    const bool changed = combo != togglePowerShortcut_;
    togglePowerShortcut_ = combo;
    // Emitted after the member changes but before storing and registering, so a listener reads the
    // new combination while the old hot key is still held. An unchanged combination is stored and
    // registered again without a signal.
    if (changed)
        Q_EMIT togglePowerShortcutChanged();
    saveTogglePowerShortcut(combo);
    registerPowerHotKey();
}

std::optional<KeyCombo> DisplayPowerShortcut::loadTogglePowerShortcut() const
{
    const QByteArray data = settings_.dataValue(togglePowerShortcutKey);
    if (data.isEmpty())
        return std::nullopt;
    const auto combo = KeyCombo::fromJson(data);
    return combo ? std::optional<KeyCombo>(*combo) : std::nullopt;
}

void DisplayPowerShortcut::saveTogglePowerShortcut(const std::optional<KeyCombo>& combo)
{
    if (combo)
        settings_.setData(togglePowerShortcutKey, combo->toJson());
    else
        settings_.remove(togglePowerShortcutKey);
}

void DisplayPowerShortcut::unregisterPowerHotKey()
{
    if (powerHotKey_) {
        powerHotKey_->unregister();
        powerHotKey_.reset();
    }
}

void DisplayPowerShortcut::registerPowerHotKey()
{
    // The old registration is released first, so setting the same combination again doesn't
    // compete with itself.
    unregisterPowerHotKey();
    if (!togglePowerShortcut_)
        return;
    // With this as the context object, Qt discards a queued press if the object is destroyed
    // before it is delivered.
    powerHotKey_ = hotKeys_.registerHotKey(togglePowerShortcut_->keyCode, togglePowerShortcut_->modifiers, [this] {
        QMetaObject::invokeMethod(this, [this] { onPress_(); }, Qt::QueuedConnection);
    });
}
