#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/clipboard/ClipboardRecords.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <optional>

class CapsuleLabel;
class ClipboardEntryCard;
class ClipboardManager;
class ClipboardPrivacyCard;
class ClipboardSettingsCard;
class ClipboardShortcutsCard;
class HistorySearchField;
class QLabel;
class QVBoxLayout;
class StudioButton;
class StudioCard;
class StudioChipButton;
class ToolIconBadge;

// The Clipboard Manager page's content: the searchable, filterable history as
// entry cards, the history-wide actions, feedback for copies and text
// recognition, and the clipboard settings. Holds no history of its own:
// everything shown is read from the manager, every change goes through it.
class ClipboardManagerView : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardManagerView(ClipboardManager& manager, QWidget* parent = nullptr);
    ~ClipboardManagerView() override;

    static constexpr int copiedLookMs = 1500;
    static constexpr int statusLifetimeMs = 2400;

    QList<ClipboardEntry> visibleEntries() const;
    // Gives the entry the copied look for 1.5 s; a newer copy takes it over.
    void markCopied(const QUuid& id);
    void runOCR(const ClipboardEntry& entry);
    void openImage(const ClipboardEntry& entry, const QString& toolID);
    void toggleSettings();

    std::optional<QUuid> copiedID() const { return copiedID_; }
    std::optional<QUuid> runningOCRID() const { return runningOCRID_; }
    std::optional<QString> smartStatusMessage() const { return smartStatusMessage_; }

    HistorySearchField* searchField() const { return search_; }
    CapsuleLabel* countsBadge() const { return counts_; }
    StudioButton* openPopupButton() const { return openPopup_; }
    StudioButton* clearHistoryButton() const { return clear_; }
    StudioChipButton* filterChip(ClipboardFilter filter) const;
    StudioChipButton* settingsChip() const { return settingsChip_; }
    ClipboardSettingsCard* settingsCard() const { return settingsCard_; }
    // Null while the settings are hidden.
    ClipboardShortcutsCard* shortcutsCard() const;
    ClipboardPrivacyCard* privacyCard() const;
    StudioCard* statusCard() const { return statusCard_; }
    QList<ClipboardEntryCard*> cards() const;
    ClipboardEntryCard* card(const QUuid& id) const;
    StudioCard* emptyState() const { return empty_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void finishOCR(const std::optional<std::pair<QString, std::optional<QUuid>>>& result);
    void setStatus(const std::optional<QString>& message);
    void syncHeader();
    void syncSettings();
    void rebuildList();
    ClipboardEntryCard* makeCard(const ClipboardEntry& entry);

    ClipboardManager& manager_;
    ToolTheme theme_;
    std::optional<QUuid> copiedID_;
    QTimer clearCopied_;
    std::optional<QUuid> runningOCRID_;
    std::optional<QString> smartStatusMessage_;
    QTimer clearStatus_;
    // Moves each card's "when" on while the page shows, as the popup's do on each paint.
    QTimer refreshWhen_;

    QVBoxLayout* column_ = nullptr;
    HistorySearchField* search_ = nullptr;
    CapsuleLabel* counts_ = nullptr;
    StudioButton* openPopup_ = nullptr;
    StudioButton* clear_ = nullptr;
    QList<StudioChipButton*> filterChips_;
    StudioChipButton* settingsChip_ = nullptr;
    ClipboardSettingsCard* settingsCard_ = nullptr;
    QPointer<ClipboardShortcutsCard> shortcutsCard_;
    QPointer<ClipboardPrivacyCard> privacyCard_;
    StudioCard* statusCard_ = nullptr;
    QLabel* statusText_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    StudioCard* empty_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptySubtitle_ = nullptr;
    ToolIconBadge* emptyBadge_ = nullptr;
};
