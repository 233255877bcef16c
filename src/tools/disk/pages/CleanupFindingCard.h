#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/disk/CleanupRecords.h"
#include "ui/controls/StudioCard.h"
#include "ui/pages/PlainSymbolButton.h"

#include <QPointer>

#include <functional>

class LocalizationCenter;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class StudioButton;
class ThemeManager;

// One clean-up category's card: its selection box, the chevron that opens its
// item list, what it is, how it is removed, how many items it found and how
// much of that would go. Opened, each item has its own box and a Reveal button.
// The owner keeps the selection, the expansion and the excluded items; the
// card keeps only whether a long list is shown whole.
class CleanupFindingCard : public StudioCard {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(bool)> onToggleSelect;
        std::function<void()> onToggleExpand;
        // The new excluded set, written back once per change.
        std::function<void(const QSet<QUrl>&)> setExcludedItemURLs;
    };

    static constexpr int visibleRowLimit = 40;
    static constexpr int maximumListHeight = 340;

    CleanupFindingCard(ToolTheme theme, Callbacks callbacks, ThemeManager& themeManager, LocalizationCenter& l10n,
                       QWidget* parent = nullptr);

    // Shows the finding with the owner's current state.
    void setState(const CleanupFinding& finding, bool isSelected, bool isExpanded, const QSet<QUrl>& excluded);
    void applyTexts();

    const CleanupFinding& finding() const { return finding_; }
    bool showAllItems() const { return showAllItems_; }
    qint64 includedBytes() const;

    QCheckBox* selectionBox() const { return selectionBox_; }
    QAbstractButton* chevron() const { return chevron_; }
    QLabel* countLabel() const { return count_; }
    QLabel* sizeLabel() const { return size_; }
    // Only while the finding has unreadable folders.
    QAbstractButton* protectedLink() const { return protected_; }
    // The expanded section's pieces; null while they are not shown.
    QWidget* expandedSection() const { return section_; }
    QList<QCheckBox*> itemBoxes() const { return itemBoxes_; }
    QList<StudioButton*> revealButtons() const { return revealButtons_; }
    QLabel* hiddenNote() const { return hiddenNote_; }
    StudioButton* showAllButton() const { return showAll_; }
    QScrollArea* listScrollArea() const { return scroll_; }
    StudioButton* selectAllButton() const { return selectAll_; }
    StudioButton* deselectAllButton() const { return deselectAll_; }
    // The colour of the included size now.
    QColor sizeColor() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildHeader();
    void rebuildSection();
    void refreshInclusion();
    void setAllExcluded(bool excluded);
    QWidget* itemRow(const CleanupItem& item, QWidget* parent);

    ToolTheme theme_;
    Callbacks callbacks_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    CleanupFinding finding_;
    bool isSelected_ = false;
    bool isExpanded_ = false;
    QSet<QUrl> excluded_;
    bool showAllItems_ = false;

    QWidget* header_ = nullptr;
    QCheckBox* selectionBox_ = nullptr;
    PlainSymbolButton* chevron_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* size_ = nullptr;
    QAbstractButton* protected_ = nullptr;
    QWidget* section_ = nullptr;
    QList<QCheckBox*> itemBoxes_;
    QList<StudioButton*> revealButtons_;
    QLabel* hiddenNote_ = nullptr;
    StudioButton* showAll_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    StudioButton* selectAll_ = nullptr;
    StudioButton* deselectAll_ = nullptr;
};
