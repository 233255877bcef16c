#pragma once

#include "tools/disk/TreemapLayout.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

// The treemap's pointer handling: a transparent child over all tiles that hit-
// tests the canvas's own tile items, reports the tile under the pointer when it
// changes and a click's tile by its release point. It never takes keyboard
// focus, and reports hover only while its window is the active one.
class TreemapPointerView : public QWidget {
    Q_OBJECT
public:
    using HoverCallback = std::function<void(const std::optional<DiskNode>&)>;
    using SelectCallback = std::function<void(const DiskNode&)>;

    // A release farther than this from its press is a drag.
    static constexpr double clickSlop = 6;

    explicit TreemapPointerView(QWidget* parent = nullptr);

    // Takes the canvas's items and callbacks and the owner's highlight as the last reported hover.
    void configure(const QList<TreemapTileItem>& items, const std::optional<QUrl>& hoveredURL, HoverCallback onHover,
                   SelectCallback onSelect);

    // The tile at a point in this view's coordinates (y downwards).
    std::optional<TreemapTileItem> itemAt(const QPointF& point) const;
    // The same test for any bounds, so the rule stays one pure function.
    static std::optional<TreemapTileItem> itemAt(const QList<TreemapTileItem>& items, const QRectF& bounds,
                                                 const QPointF& point);

    const std::optional<QUrl>& lastHoveredURL() const { return lastHoveredURL_; }
    const QList<TreemapTileItem>& items() const { return items_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool tracks() const;
    void pointerAt(const QPointF& point);
    void setPointingHand(bool on);

    QList<TreemapTileItem> items_;
    std::optional<QUrl> lastHoveredURL_;
    HoverCallback onHover_;
    SelectCallback onSelect_;
    std::optional<QPointF> mouseDownPoint_;
};
