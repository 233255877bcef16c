/*
 * Keeps two optional key combinations in the settings store and registers them as global hot keys.
 * The constructor loads the stored values, and nothing is registered until registerHotKey and
 * registerPlainTextHotKey run, directly or through a setter. Registration updates the conflict
 * flag and emits shortcutsChanged, even when there is no combination to register.
 */
#include "tools/clipboard/ClipboardShortcuts.h"

#include "platform/SettingsStore.h"
#include "services/hotkeys/GlobalHotKey.h"

#include <QCoreApplication>
#include <QPointer>

ClipboardShortcuts::ClipboardShortcuts(SettingsStore& settings, Actions actions, QObject* parent)
    : QObject(parent), settings_(settings), actions_(std::move(actions))
{
    shortcut_ = storedShortcut(shortcutDataKey, shortcutRemovedKey, defaultShortcut);
    plainTextPasteShortcut_ =
        storedShortcut(plainTextShortcutDataKey, plainTextShortcutRemovedKey, defaultPlainTextShortcut);
}

// Defined here because the unique_ptr members need the complete GlobalHotKey type to destroy it,
// and the header only declares it.
ClipboardShortcuts::~ClipboardShortcuts() = default;

std::optional<KeyCombo> ClipboardShortcuts::storedShortcut(const QString& dataKey, const QString& removedKey,
                                                           KeyCombo fallback) const
{
    // The removed flag wins over stored data, so a cleared shortcut stays cleared instead of
    // coming back as the default.
    if (settings_.boolValue(removedKey, false))
        return std::nullopt;
    const QByteArray data = settings_.dataValue(dataKey);
    // Empty or unreadable data leads to the fallback, not to having no shortcut.
    if (!data.isEmpty())
        if (auto combo = KeyCombo::fromJson(data))
            return *combo;
    return fallback;
}

void ClipboardShortcuts::persistShortcut(const std::optional<KeyCombo>& combo, const QString& dataKey,
                                         const QString& removedKey)
{
    if (!combo) {
        settings_.setBool(removedKey, true);
        settings_.remove(dataKey);
        return;
    }
    settings_.setBool(removedKey, false);
    settings_.setData(dataKey, combo->toJson());
}

std::function<void()> ClipboardShortcuts::queued(std::function<void()> action)
{
    // The pointer turns null once this object is destroyed, so an action still waiting in the
    // application's event queue is then dropped.
    QPointer<ClipboardShortcuts> self(this);
    return [self, action = std::move(action)] {
        // After the press that fired it has been handled, as a task would.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, action] {
                if (self && action)
                    action();
            },
            Qt::QueuedConnection);
    };
}

void ClipboardShortcuts::setShortcut(std::optional<KeyCombo> combo)
{
    shortcut_ = combo;
    persistShortcut(combo, shortcutDataKey, shortcutRemovedKey);
    registerHotKey();
}

void ClipboardShortcuts::registerHotKey()
{
    // Released before create runs. Plain assignment would destroy the old registration only after
    // the new one was made, so both would exist for a moment.
    hotKey_.reset();
    shortcutConflict_ = false;
    if (shortcut_) {
        hotKey_ = GlobalHotKey::create(shortcut_->keyCode, shortcut_->modifiers, queued(actions_.togglePopup));
        // A null result counts as a conflict. The combination stays in shortcut_ and in the
        // settings all the same.
        shortcutConflict_ = !hotKey_;
    }
    Q_EMIT shortcutsChanged();
}

void ClipboardShortcuts::setPlainTextPasteShortcut(std::optional<KeyCombo> combo)
{
    plainTextPasteShortcut_ = combo;
    persistShortcut(combo, plainTextShortcutDataKey, plainTextShortcutRemovedKey);
    registerPlainTextHotKey();
}

void ClipboardShortcuts::registerPlainTextHotKey()
{
    plainTextHotKey_.reset();
    plainTextShortcutConflict_ = false;
    if (plainTextPasteShortcut_) {
        plainTextHotKey_ = GlobalHotKey::create(plainTextPasteShortcut_->keyCode, plainTextPasteShortcut_->modifiers,
                                                queued(actions_.pastePlainText));
        plainTextShortcutConflict_ = !plainTextHotKey_;
    }
    Q_EMIT shortcutsChanged();
}

void ClipboardShortcuts::restoreDefaultShortcuts()
{
    settings_.setBool(shortcutRemovedKey, false);
    // This setter already emits shortcutsChanged, at a moment when the plain-text shortcut still
    // has its old value.
    setShortcut(defaultShortcut);
    settings_.setBool(plainTextShortcutRemovedKey, false);
    setPlainTextPasteShortcut(defaultPlainTextShortcut);
}
