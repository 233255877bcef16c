#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/clipboard/ClipboardRecords.h"
#include "ui/controls/StudioCard.h"

class CapsuleLabel;
class ClipboardManager;
class ClipboardShortcutSettingsView;
class QAbstractButton;
class QHBoxLayout;
class QMenu;
class QToolButton;
class StudioButton;
class StudioSwitch;

// The always-shown settings card of the Clipboard Manager page: the
// tracking-link switch and the plain-text paste shortcut, with "Customize"
// while the other settings are hidden.
class ClipboardSettingsCard : public StudioCard {
    Q_OBJECT
public:
    ClipboardSettingsCard(ClipboardManager& manager, const ToolTheme& theme, QWidget* parent = nullptr);

    StudioSwitch* autoCleanSwitch() const { return switch_; }
    CapsuleLabel* shortcutCapsule() const { return capsule_; }
    StudioButton* customizeButton() const { return customize_; }

private:
    void sync();

    ClipboardManager& manager_;
    ToolTheme theme_;
    StudioSwitch* switch_ = nullptr;
    CapsuleLabel* capsule_ = nullptr;
    StudioButton* customize_ = nullptr;
};

// "Shortcuts": the two recorders and a note on what the history keeps.
class ClipboardShortcutsCard : public StudioCard {
    Q_OBJECT
public:
    ClipboardShortcutsCard(ClipboardManager& manager, const ToolTheme& theme, QWidget* parent = nullptr);
    ClipboardShortcutSettingsView* shortcuts() const { return shortcuts_; }

private:
    ClipboardShortcutSettingsView* shortcuts_ = nullptr;
};

// "Privacy & Excluded Apps": the built-in password managers, the user's own
// rules as removable chips, and the ways to add one. The running candidates
// are read when the card is made and whenever the rules change.
class ClipboardPrivacyCard : public StudioCard {
    Q_OBJECT
public:
    ClipboardPrivacyCard(ClipboardManager& manager, const ToolTheme& theme, QWidget* parent = nullptr);

    const QList<IgnoredAppRule>& candidateApps() const { return candidates_; }
    QMenu* excludeMenu() const { return menu_; }
    QToolButton* excludeButton() const { return exclude_; }
    StudioButton* browseButton() const { return browse_; }
    // The remove button of a custom rule's chip; null when it has none.
    QAbstractButton* removeButton(const QString& bundleID) const;
    QWidget* customRow() const { return customRow_; }

private:
    void refreshCandidateApps();
    void rebuildChips();
    void rebuildMenu();

    ClipboardManager& manager_;
    ToolTheme theme_;
    QList<IgnoredAppRule> candidates_;
    QWidget* customRow_ = nullptr;
    QHBoxLayout* customChips_ = nullptr;
    QToolButton* exclude_ = nullptr;
    QMenu* menu_ = nullptr;
    StudioButton* browse_ = nullptr;
};
