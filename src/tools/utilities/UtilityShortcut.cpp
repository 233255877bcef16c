/*
 * Keeps one optional key combination in step between the settings and a live hot key. The
 * constructor only reads the stored state; start() subscribes to the registry and registers, and
 * stop() undoes both. A registration that yields no hot key sets conflict_, and a later
 * unregistration reported by the registry leads to another try.
 */
#include "tools/utilities/UtilityShortcut.h"

#include "platform/SettingsStore.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"

#include <QPointer>

UtilityShortcut::UtilityShortcut(SettingsStore& defaults, QString prefix, KeyCombo defaultCombo,
                                 bool integrationEnabled, std::function<void()> action, HotKeyFactory makeHotKey,
                                 GlobalHotKeyRegistry* registry, QObject* parent)
    : QObject(parent), defaults_(defaults), prefix_(std::move(prefix)), defaultCombo_(defaultCombo),
      integrationEnabled_(integrationEnabled), action_(std::move(action)),
      makeHotKey_(makeHotKey ? std::move(makeHotKey) : HotKeyFactory(&GlobalHotKey::create)),
      registry_(registry ? *registry : GlobalHotKeyRegistry::shared())
{
    // The removed flag wins over stored data and leaves shortcut_ empty. Without the flag, missing
    // or unparsable data leaves the default combination in place.
    if (defaults_.boolValue(removedKey(), false))
        return;
    shortcut_ = defaultCombo_;
    if (const QByteArray data = defaults_.dataValue(dataKey()); !data.isEmpty()) {
        if (auto stored = KeyCombo::fromJson(data))
            shortcut_ = *stored;
    }
}

UtilityShortcut::~UtilityShortcut() = default;

void UtilityShortcut::setShortcut(std::optional<KeyCombo> combo)
{
    shortcut_ = combo;
    persistShortcut();
    if (integrationEnabled_)
        registerHotKey();
    Q_EMIT changed();
}

void UtilityShortcut::persistShortcut()
{
    if (!shortcut_) {
        defaults_.setBool(removedKey(), true);
        defaults_.remove(dataKey());
        return;
    }
    defaults_.setBool(removedKey(), false);
    defaults_.setData(dataKey(), shortcut_->toJson());
}

void UtilityShortcut::registerHotKey()
{
    // The old registration goes first, so that registering the same combination again does not
    // collide with itself.
    hotKey_.reset(); // unregisters
    conflict_ = false;
    if (shortcut_) {
        hotKey_ = makeHotKey_(shortcut_->keyCode, shortcut_->modifiers, [self = QPointer(this)] {
            // After the press that fired it has been handled.
            if (!self)
                return;
            // The action may lead to hotKey_ being reset, so the handler returns before it runs.
            // self is tested again because the object can be gone by then.
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (self && self->action_)
                        self->action_();
                },
                Qt::QueuedConnection);
        });
        conflict_ = !hotKey_;
    }
    Q_EMIT changed();
}

void UtilityShortcut::dropHotKey()
{
    hotKey_.reset();
    conflict_ = false;
    Q_EMIT changed();
}

void UtilityShortcut::restoreDefaultShortcut()
{
    defaults_.setBool(removedKey(), false);
    setShortcut(defaultCombo_);
}

void UtilityShortcut::start()
{
    if (!integrationEnabled_ || started_)
        return;
    started_ = true;
    // Queued, so the retry runs after the code that let its hot key go has returned.
    if (!unregisterObserver_)
        unregisterObserver_ = connect(&registry_, &GlobalHotKeyRegistry::didUnregister, this,
                                      &UtilityShortcut::hotKeyDidUnregister, Qt::QueuedConnection);
    registerHotKey();
}

void UtilityShortcut::stop()
{
    disconnect(unregisterObserver_);
    unregisterObserver_ = {};
    hotKey_.reset();
    started_ = false;
    Q_EMIT changed();
}

void UtilityShortcut::hotKeyDidUnregister()
{
    // A shortcut that holds its hot key, or has no combination, ignores the signal.
    if (started_ && conflict_ && shortcut_)
        registerHotKey();
}
