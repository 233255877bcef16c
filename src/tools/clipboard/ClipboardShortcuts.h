#pragma once

#include "services/hotkeys/KeyCombo.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class GlobalHotKey;
class SettingsStore;

// The clipboard's two global shortcuts (show the history, paste as plain
// text): their stored combinations and their registration. A press runs its
// action on the GUI thread after the press itself was handled.
class ClipboardShortcuts : public QObject {
    Q_OBJECT
public:
    static inline const QString shortcutDataKey = QStringLiteral("clipboard.shortcut.data");
    static inline const QString shortcutRemovedKey = QStringLiteral("clipboard.shortcut.removed");
    static inline const QString plainTextShortcutDataKey = QStringLiteral("clipboard.plainTextShortcut.data");
    static inline const QString plainTextShortcutRemovedKey = QStringLiteral("clipboard.plainTextShortcut.removed");
    static constexpr KeyCombo defaultShortcut{9, KeyCombo::controlKey};
    static constexpr KeyCombo defaultPlainTextShortcut{9, KeyCombo::shiftKey | KeyCombo::optionKey};

    struct Actions {
        std::function<void()> togglePopup;
        std::function<void()> pastePlainText;
    };

    // Reads the stored combinations; registers nothing yet.
    ClipboardShortcuts(SettingsStore& settings, Actions actions, QObject* parent = nullptr);
    ~ClipboardShortcuts() override;

    std::optional<KeyCombo> shortcut() const { return shortcut_; }
    bool shortcutConflict() const { return shortcutConflict_; }
    std::optional<KeyCombo> plainTextPasteShortcut() const { return plainTextPasteShortcut_; }
    bool plainTextShortcutConflict() const { return plainTextShortcutConflict_; }
    void setShortcut(std::optional<KeyCombo> combo);
    void setPlainTextPasteShortcut(std::optional<KeyCombo> combo);
    void restoreDefaultShortcuts();
    void registerHotKey();
    void registerPlainTextHotKey();

Q_SIGNALS:
    void shortcutsChanged();

private:
    void persistShortcut(const std::optional<KeyCombo>& combo, const QString& dataKey, const QString& removedKey);
    std::optional<KeyCombo> storedShortcut(const QString& dataKey, const QString& removedKey, KeyCombo fallback) const;
    // The press's action, queued after the press, unless this is gone by then.
    std::function<void()> queued(std::function<void()> action);

    SettingsStore& settings_;
    Actions actions_;
    std::optional<KeyCombo> shortcut_;
    bool shortcutConflict_ = false;
    std::optional<KeyCombo> plainTextPasteShortcut_;
    bool plainTextShortcutConflict_ = false;
    std::unique_ptr<GlobalHotKey> hotKey_;
    std::unique_ptr<GlobalHotKey> plainTextHotKey_;
};
