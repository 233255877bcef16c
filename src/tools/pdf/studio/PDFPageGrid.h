#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/pdf/studio/PDFPageThumbnailCard.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUuid>

class PDFStudioStore;
class QVariantAnimation;
class ThemeManager;

// The store's page list as rows, one per page in list order; rows are
// rebuilt whenever the list changes and repainted when a thumbnail arrives.
class PDFPageGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PDFPageGridModel(PDFStudioStore& store, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    PDFStudioStore& store_;
    qsizetype count_ = 0;
};

// Draws one page card and turns clicks on it into the grid's card actions.
class PDFPageCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

// The organise grid: page cards in adaptive columns of 136 to 160 with 12
// between them, as tall as all its rows (the page scrolls, not the grid). Only
// the cards in view are drawn, and each card that comes into view asks the
// store for the thumbnails around it. Moves and removals glide into place.
class PDFPageGridView : public QListView {
    Q_OBJECT
public:
    PDFPageGridView(PDFStudioStore& store, ToolTheme theme, ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr int animationMilliseconds = 140;

    // The card of the page at a position, as drawn now.
    PDFPageThumbnailCard card(int position) const;
    QRectF cardRect(int position) const;
    // A click on a part of a card; disabled buttons do nothing.
    void activate(int position, PDFPageThumbnailCard::Part part);
    bool isAnimating() const;
    PDFPageThumbnailCard::Look look() const;

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex&, ScrollHint = EnsureVisible) override {}
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    QModelIndex moveCursor(CursorAction, Qt::KeyboardModifiers) override { return currentIndex(); }
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return 0; }
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }

private:
    void requestThumbnailsInView();
    void writePages(const QList<PDFPageItem>& pages, bool animated);
    qsizetype positionOf(const QUuid& id) const;

    PDFStudioStore& store_;
    ToolTheme theme_;
    ThemeManager& themeManager_;
    PDFPageGridModel* model_ = nullptr;
    QSet<QUuid> inView_;
    QHash<QUuid, QPointF> glideFrom_;
    QVariantAnimation* glide_ = nullptr;
    QTimer spinner_;
    int spinnerStep_ = 0;
    std::optional<PDFPageThumbnailCard::Part> hovered_;
    int hoveredRow_ = -1;
    bool thumbnailCheckQueued_ = false;
};
