#pragma once

#include "video/engine/EditSegments.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

class ThemeManager;

// The captions tab's cue list: one entry per cue, its source time span over a
// text field. Entries are painted, not built; only the field being edited is a
// widget, so a long transcript costs no more than the entries on screen.
class CaptionCueListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { timeSpanRole = Qt::UserRole + 1, idRole };

    // write gets each edited text with its cue's id.
    explicit CaptionCueListModel(std::function<void(const QUuid&, const QString&)> write, QObject* parent = nullptr);

    // The cues as the project holds them now: the same cues in the same order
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

    explicit CaptionCueDelegate(ThemeManager& themeManager, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Where the text field of an entry drawn in rect lies.
    QRect fieldRect(const QRect& rect) const;

private:
    QFont spanFont_;
    QFont fieldFont_;
    int spanHeight_ = 0;
    int fieldHeight_ = 0;
};

// The list at its full height, so the inspector's own scrolling moves it.
class CaptionCueListView : public QListView {
    Q_OBJECT
public:
    CaptionCueListView(CaptionCueListModel* model, ThemeManager& themeManager, QWidget* parent = nullptr);

    CaptionCueListModel* cueModel() const { return model_; }
    CaptionCueDelegate* cueDelegate() const { return delegate_; }
    // The open text field of a row, if any.
    QWidget* fieldEditor(int row) const;
    // The list has nothing to scroll: the scroll area around it brings the entry into view.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    void fitHeight();

    CaptionCueListModel* model_;
    CaptionCueDelegate* delegate_;
};
