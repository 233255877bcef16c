/*
 * Declares the widget behind the clipboard popup and the state it selects and filters by. The
 * selection is an entry's id rather than a row number, so it names the same entry whatever its
 * place in the list. The class has no entry list of its own: it refers to a ClipboardManager, and
 * visibleEntries and selectedEntry return their entries by value.
 */
#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/clipboard/ClipboardRecords.h"
#include "tools/clipboard/ClipboardSmartPillsBar.h"

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class ClipboardManager;
class ClipboardPopupRow;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class StudioChipButton;

// The popup's content: search field, type filters, the history list, the
// selected entry's smart actions, the Accessibility banner and key hints.
// Keys pressed anywhere in its window go through handleKeyDown first.
class ClipboardPopupView : public QWidget {
    Q_OBJECT
public:
    // The manager is kept as a reference, so it must outlive the view.
    ClipboardPopupView(ClipboardManager& manager, std::function<void()> onDismiss, QWidget* parent = nullptr);
    ~ClipboardPopupView() override;

    static constexpr int focusDelayMs = 50;
    static constexpr int noticeDurationMs = 1800;

    QList<ClipboardEntry> visibleEntries() const;
    std::optional<ClipboardEntry> selectedEntry(const QList<ClipboardEntry>& visible) const;
    void moveSelection(int step);
    std::optional<QUuid> selectedID() const { return selectedID_; }
    ClipboardFilter activeFilter() const { return activeFilter_; }
    void setActiveFilter(ClipboardFilter filter);
    QString searchQuery() const;
    bool isRunningOCR() const { return isRunningOCR_; }
    // This is a reference into the view: it follows every change of the notice and ends with the
    // view, so copy the text to keep it.
    const std::optional<QString>& smartNotice() const { return smartNotice_; }

    QLineEdit* searchField() const { return field_; }
    QList<ClipboardPopupRow*> rows() const { return rows_; }
    ClipboardSmartPillsBar* pillsBar() const { return pills_; }
    QString emptyStateTitle() const;
    bool isAccessibilityBannerShown() const;

    // Pastes the entry: to the clipboard, the popup closed, then typed into the previous application.
    void pasteAndClose(const ClipboardEntry& entry, bool plainText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool handleKeyDown(QObject* receiver, QKeyEvent* event);
    void installKeyMonitor();
    void removeKeyMonitor();
    void build();
    void rebuildList();
    void refreshSelection();
    void rebuildSmartRow();
    void selectFirst();
    void recognizeSelection();

    ClipboardManager& manager_;
    std::function<void()> onDismiss_;
    ToolTheme theme_;
    std::optional<QUuid> selectedID_;
    ClipboardFilter activeFilter_ = ClipboardFilter::all;
    bool isAccessibilityGranted_ = true;
    bool isRunningOCR_ = false;
    std::optional<QString> smartNotice_;
    bool keyMonitor_ = false;
    // An input method is composing in the search field.
    bool preediting_ = false;

    // The widget pointers start as null and the accessors above return them unchecked, so the
    // widgets must exist before anyone asks for them.
    QLineEdit* field_ = nullptr;
    QWidget* clearButton_ = nullptr;
    QList<StudioChipButton*> chips_;
    QScrollArea* scroll_ = nullptr;
    QWidget* listHost_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QList<ClipboardPopupRow*> rows_;
    QWidget* emptyState_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptySubtitle_ = nullptr;
    QWidget* emptyBadgeHost_ = nullptr;
    QWidget* smartRow_ = nullptr;
    // Unlike the raw pointers around it, a QPointer turns null by itself when its widget is
    // deleted. Callers of pillsBar() must therefore expect null.
    QPointer<ClipboardSmartPillsBar> pills_;
    QWidget* banner_ = nullptr;
};
