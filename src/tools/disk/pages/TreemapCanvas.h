#pragma once

#include "tools/disk/TreemapLayout.h"
#include "tools/disk/pages/TreemapPointerView.h"

#include <QColor>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QVariantAnimation;
class ThemeManager;

// The Space Explorer's treemap: one coloured tile per node, areas by size, the
// hovered node's tile raised and brightened while the others dim. It paints
// only; a pointer view over the whole canvas does the hit tests and calls back.
// The owner keeps the hover and hands it in through setHoveredURL().
class TreemapCanvas : public QWidget {
    Q_OBJECT
public:
    // What a layout was made for; compared exactly, element by element.
    struct LayoutKey {
        QList<QUrl> urls;
        QList<qint64> sizes;
        QSizeF size;

        bool operator==(const LayoutKey&) const = default;
    };
    struct LayoutCache {
        std::optional<LayoutKey> key;
        QList<TreemapTileItem> items;
    };
    enum class Label { none, compact, full };

    static constexpr double tileInset = 1.5;
    static constexpr double tileCornerRadius = 6;
    static constexpr int hoverAnimationMs = 120;

    explicit TreemapCanvas(ThemeManager& themeManager, QWidget* parent = nullptr);

    void setNodes(const QList<DiskNode>& nodes);
    const QList<DiskNode>& nodes() const { return nodes_; }
    void setHoveredURL(const std::optional<QUrl>& url);
    const std::optional<QUrl>& hoveredURL() const { return hoveredURL_; }
    // Rounds the canvas's corners, as its card clips it.
    void setCornerRadius(double radius);
    void setCallbacks(TreemapPointerView::HoverCallback onHover, TreemapPointerView::SelectCallback onSelect);

    // The tiles for a canvas size: the cached ones while nodes and size are unchanged.
    QList<TreemapTileItem> layoutItems(const QSizeF& size);
    const LayoutCache& layoutCache() const { return cache_; }
    // How many layouts were made since the canvas was created.
    int layoutCount() const { return layoutCount_; }
    TreemapPointerView* pointerView() const { return pointer_; }

    // The base colour of the tile at a position in the node list.
    static QColor paletteColor(qsizetype index);
    // Which label a tile's full rectangle gets.
    static Label label(const QRectF& rect);
    // Whether a tile is drawn at all.
    static bool isDrawn(const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void paintTile(QPainter& p, const TreemapTileItem& item, double hovered, double dimmed) const;
    double hoverAmount(const QUrl& url) const;
    double dimAmount(const QUrl& url) const;

    ThemeManager& themeManager_;
    QList<DiskNode> nodes_;
    std::optional<QUrl> hoveredURL_;
    std::optional<QUrl> previousHoveredURL_;
    TreemapPointerView::HoverCallback onHover_;
    TreemapPointerView::SelectCallback onSelect_;
    LayoutCache cache_;
    int layoutCount_ = 0;
    TreemapPointerView* pointer_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
    // 0 at the start of a hover change, 1 once it is done.
    double progress_ = 1;
    double cornerRadius_ = 0;
};
