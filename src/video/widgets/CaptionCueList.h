#pragma once

#include "services/theme/ToolTheme.h"
#include "video/engine/EditSegments.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

class ThemeManager;

// How a cue list shows its cues. The editor's inspector lists each cue's source
// span above its field at the list's full height, inside the inspector's own
// scrolling; the Video Studio's transcript puts a start-time badge beside the
// field and a delete button after it, and scrolls itself past a height.
struct CaptionCueListOptions {
    enum class Time { spanAbove, startBadge };
    Time time = Time::spanAbove;
    // Each entry ends with a delete button (CaptionCueListView::removeRequested).
    bool removable = false;
    // 0: as tall as its entries; otherwise at most this high, scrolling inside.
    int maximumHeight = 0;
    // The badge's colours.
    ToolTheme theme = ToolTheme::accent();
};

// A list of caption cues, one entry per cue, with a text field each. Entries are
// painted, not built; only the field being edited is a widget, so a long
// transcript costs no more than the entries on screen.
class CaptionCueListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { timeSpanRole = Qt::UserRole + 1, idRole, startTimeRole };

    // write gets each edited text with its cue's id.
    explicit CaptionCueListModel(std::function<void(const QUuid&, const QString&)> write, QObject* parent = nullptr);

    // The cues as their owner holds them now: the same cues in the same order
    // only update their entries (an open field keeps its cursor), others reset the list.
    void setCues(const QList<CaptionCue>& cues);
    const QList<CaptionCue>& cues() const { return cues_; }

    // "12.0s – 14.4s": the cue's stored source times.
    static QString timeSpan(const CaptionCue& cue);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::function<void(const QUuid&, const QString&)> write_;
    QList<CaptionCue> cues_;
};

// Draws an entry and edits its text in a line edit that writes on every keystroke.
class CaptionCueDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int entrySpacing = 8;
    static constexpr int spanSpacing = 2;
    // Between the badge, the field and the delete button, and between badge rows.
    static constexpr int rowSpacing = 8;
    static constexpr int badgeRowGap = 6;

    CaptionCueDelegate(ThemeManager& themeManager, CaptionCueListOptions options = {}, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    const CaptionCueListOptions& options() const { return options_; }
    int entryHeight() const;
    // Where the parts of an entry drawn in rect lie; an empty badge or delete
    // button where the options have none.
    QRect fieldRect(const QRect& rect) const;
    QRect badgeRect(const QRect& rect) const;
    QRect removeRect(const QRect& rect) const;
    // The badge's text and fill in the light or dark appearance.
    QColor badgeTextColor(bool dark) const;
    QColor badgeFill(bool dark) const;

Q_SIGNALS:
    void removeRequested(const QUuid& id);

private:
    int badgeWidth() const;

    CaptionCueListOptions options_;
    QFont spanFont_;
    QFont fieldFont_;
    QFont badgeFont_;
    int spanHeight_ = 0;
    int fieldHeight_ = 0;
    int badgeHeight_ = 0;
    int removeSide_ = 0;
};

// The list view over a cue model.
class CaptionCueListView : public QListView {
    Q_OBJECT
public:
    // Space above the first entry and below the last in a badge list.
    static constexpr int badgeListInset = 2;

    CaptionCueListView(CaptionCueListModel* model, ThemeManager& themeManager, CaptionCueListOptions options = {},
                       QWidget* parent = nullptr);

    CaptionCueListModel* cueModel() const { return model_; }
    CaptionCueDelegate* cueDelegate() const { return delegate_; }
    // The open text field of a row, if any.
    QWidget* fieldEditor(int row) const;
    // The delete button of a row, in the viewport's coordinates.
    QRect removeButtonRect(int row) const;
    // Brings the entry into view: inside the list when it scrolls, and in the
    // scroll area the list sits in.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    void removeRequested(const QUuid& id);

private:
    void fitHeight();

    CaptionCueListModel* model_;
    CaptionCueDelegate* delegate_;
};
