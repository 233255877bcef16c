/*
 * Lays out weighted tiles for a node list, paints them, and blends between the old and new hover
 * while an animation runs. Setters and resizes end in sync(), which hands the pointer view the
 * same tile items that painting uses, so hit tests and pixels agree. Both sides get the tiles from
 * layoutItems(), which caches them by node URLs, sizes and canvas size. The painted hover comes
 * from the current URL, the previous URL and progress_, and the pointer view's reports change it
 * only when the owner answers with setHoveredURL().
 */
#include "tools/disk/pages/TreemapCanvas.h"

#include "framework/ByteCountFormatter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/icons/StudioIcons.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Linear blend: t = 0 gives from, t = 1 gives to, so mix(1.0, 0.62, 0.5) is 0.81.
double mix(double from, double to, double t) { return from + (to - from) * t; }

QPainterPath roundedPath(const QRectF& rect, double radius)
{
    // The radius is held to half the shorter side, so a 10 by 4 rectangle asked for radius 6 gets
    // 2.
    return RoundedSurface::path(rect, std::min({radius, rect.width() / 2, rect.height() / 2}));
}

} // namespace

TreemapCanvas::TreemapCanvas(ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent)
    , themeManager_(themeManager)
    , pointer_(new TreemapPointerView(this))
    , animation_(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    animation_->setDuration(hoverAnimationMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        QWidget::update();
    });
    // The pointer view gets its geometry and an empty item list before nodes arrive.
    sync();
}

QColor TreemapCanvas::paletteColor(qsizetype index)
{
    static const std::array<QColor, 8> palette = {
        QColor::fromRgbF(0.43f, 0.64f, 0.79f), QColor::fromRgbF(0.61f, 0.56f, 0.78f),
        QColor::fromRgbF(0.44f, 0.67f, 0.62f), QColor::fromRgbF(0.80f, 0.53f, 0.56f),
        QColor::fromRgbF(0.81f, 0.63f, 0.45f), QColor::fromRgbF(0.47f, 0.69f, 0.58f),
        QColor::fromRgbF(0.77f, 0.55f, 0.67f), QColor::fromRgbF(0.52f, 0.61f, 0.80f)};
    // The second modulo keeps negative indexes in the table: -1 % 8 is -1, plus 8 is 7. Index 9
    // wraps to 1.
    return palette[std::size_t(((index % 8) + 8) % 8)];
}

TreemapCanvas::Label TreemapCanvas::label(const QRectF& rect)
{
    // Both sides must exceed the limits strictly: a tile of exactly 64 by 40 fails here and gets
    // the compact label.
    if (rect.width() > 64 && rect.height() > 32)
        return Label::full;
    if (rect.width() > 42 && rect.height() > 18)
        return Label::compact;
    return Label::none;
}

// The same half-point limit as the pointer view's usable(), so a tile skipped here cannot be hit
// either. Keep the two in step.
bool TreemapCanvas::isDrawn(const QRectF& rect) { return rect.width() > 0.5 && rect.height() > 0.5; }

void TreemapCanvas::setNodes(const QList<DiskNode>& nodes)
{
    nodes_ = nodes;
    sync();
    QWidget::update();
}

void TreemapCanvas::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    QWidget::update();
}

void TreemapCanvas::setCallbacks(TreemapPointerView::HoverCallback onHover, TreemapPointerView::SelectCallback onSelect)
{
    onHover_ = std::move(onHover);
    onSelect_ = std::move(onSelect);
    sync();
}

void TreemapCanvas::setHoveredURL(const std::optional<QUrl>& url)
{
    // Even an unchanged hover is passed on. The pointer view may already have recorded a tile it
    // reported and the owner did not take up; sync() sets its record back to the owner's value.
    if (url == hoveredURL_) {
        sync();
        return;
    }
    // The old URL is kept so that its tile can fade out while the new one fades in.
    previousHoveredURL_ = std::exchange(hoveredURL_, url);
    sync();
    animation_->stop();
    // At progress 0 the blends give the old state, so the change starts from what was hovered
    // before.
    progress_ = 0;
    animation_->start();
    QWidget::update();
}

QList<TreemapTileItem> TreemapCanvas::layoutItems(const QSizeF& size)
{
    // The key is built on each call, so a cache hit still walks the node list, but it spares the
    // squarify step.
    LayoutKey key;
    key.size = size;
    key.urls.reserve(nodes_.size());
    key.sizes.reserve(nodes_.size());
    for (const DiskNode& node : nodes_) {
        key.urls.append(node.url);
        key.sizes.append(node.size);
    }
    if (cache_.key && *cache_.key == key)
        return cache_.items;
    // Empty folders and zero-byte files still get a small tile of their own.
    QList<double> weights;
    weights.reserve(nodes_.size());
    for (const DiskNode& node : nodes_)
        weights.append(node.size > 1 ? double(node.size) : 1.0);
    // Tiles start at the origin, in the coordinates of this widget and of the pointer view that
    // covers it, so mouse points need no conversion.
    const QList<QRectF> rects = TreemapLayout::squarify(weights, QRectF(QPointF(0, 0), size));
    cache_.items = TreemapLayout::tiles(nodes_.size(), rects, [this](qsizetype i, const QRectF& rect) {
        return TreemapTileItem{i, nodes_.at(i), rect};
    });
    cache_.key = std::move(key);
    // Counts cache misses only; a hit has returned above.
    ++layoutCount_;
    return cache_.items;
}

void TreemapCanvas::sync()
{
    // The pointer view keeps its own copies, so this must run after a change to the nodes, size,
    // hover or callbacks. Otherwise it would test against old tiles or call old callbacks.
    pointer_->setGeometry(rect());
    pointer_->configure(layoutItems(QSizeF(size())), hoveredURL_, onHover_, onSelect_);
}

void TreemapCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sync();
}

double TreemapCanvas::hoverAmount(const QUrl& url) const
{
    // With the hover moving from A to B at progress 0.25, B gives 0.25, A gives 0.75 and other
    // tiles 0. An empty optional equals no URL.
    const double now = hoveredURL_ == url ? 1 : 0;
    const double before = previousHoveredURL_ == url ? 1 : 0;
    return mix(before, now, progress_);
}

double TreemapCanvas::dimAmount(const QUrl& url) const
{
    // Without a hover nothing dims. Moving from A to B, A goes from 0 to 1 and B from 1 to 0,
    // while the others have 1 on both sides and stay dimmed without a flicker.
    const double now = hoveredURL_ && *hoveredURL_ != url ? 1 : 0;
    const double before = previousHoveredURL_ && *previousHoveredURL_ != url ? 1 : 0;
    return mix(before, now, progress_);
}

void TreemapCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (cornerRadius_ > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(roundedPath(QRectF(rect()), cornerRadius_));
    }
    // This local list must outlive the raised pointers below, which point into it.
    const QList<TreemapTileItem> items = layoutItems(QSizeF(size()));
    // The hovered tile (and one fading out) draws above its neighbours.
    QList<const TreemapTileItem*> raised;
    for (const TreemapTileItem& item : items) {
        if (!isDrawn(item.rect))
            continue;
        const double hovered = hoverAmount(item.node.url);
        if (hovered > 0)
            raised.append(&item);
        else
            paintTile(p, item, 0, dimAmount(item.node.url));
    }
    // During a change both the old and the new tile may be here; once progress is 1 the old one
    // has amount 0 and goes through the first pass.
    for (const TreemapTileItem* item : raised)
        paintTile(p, *item, hoverAmount(item->node.url), dimAmount(item->node.url));
}

void TreemapCanvas::paintTile(QPainter& p, const TreemapTileItem& item, double hovered, double dimmed) const
{
    const QRectF box = item.rect.adjusted(tileInset, tileInset, -tileInset, -tileInset);
    // The inset takes 1.5 from each edge, so a tile with a side of 3 or less has nothing left to
    // paint.
    if (box.width() <= 0 || box.height() <= 0)
        return;
    p.save();
    // Intersecting keeps the canvas's rounded clip in force; replacing it would let corner tiles
    // spill over the card's corners.
    p.setClipRect(box, Qt::IntersectClip);
    p.setOpacity(mix(1.0, 0.62, dimmed));
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = paletteColor(item.index);
    const QPainterPath shape = roundedPath(box, tileCornerRadius);

    if (hovered > 0) {
        // A soft shadow 2 points down; the clip keeps it to the tile's own corners.
        for (int ring = 0; ring < 3; ++ring) {
            QColor shade(0, 0, 0);
            // Three rings, each one point larger than the last, share the darkness: at full hover
            // each has alpha 0.06, so the overlap is darkest and the rim faint.
            shade.setAlphaF(float(0.18 * hovered / 3));
            p.fillPath(roundedPath(box.translated(0, 2).adjusted(-ring, -ring, ring, ring), tileCornerRadius + ring),
                       shade);
        }
    }

    QLinearGradient fill(box.topLeft(), box.bottomRight());
    QColor from = base, to = base;
    // These alphas multiply with the painter opacity set above, so dimming also weakens the fill,
    // stroke and label.
    from.setAlphaF(float(mix(0.86, 0.96, hovered)));
    to.setAlphaF(float(mix(0.70, 0.82, hovered)));
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    p.fillPath(shape, fill);

    // The stroke lies wholly inside the shape.
    const double width = mix(0.85, 2.0, hovered);
    QColor white(255, 255, 255);
    white.setAlphaF(float(mix(0.22, 0.92, hovered)));
    QPen pen(white, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width: at full hover the
    // width is 2, the inset 1 and the radius 5.
    p.drawPath(roundedPath(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), tileCornerRadius - width / 2));

    // The label is chosen by the full tile rectangle, not the inset box, so the limits in label()
    // are in layout sizes.
    const Label kind = label(item.rect);
    if (kind != Label::none) {
        const double scale = themeManager_.fontScale();
        const bool folder = item.node.isDirectory;
        p.setPen(Qt::white);
        if (kind == Label::full) {
            const QRectF inner = box.adjusted(7, 7, -7, -7);
            const QFont nameFont = studioFont(StudioTextStyle::micro, scale, QFont::Bold);
            const QFont sizeFont = studioFont(StudioTextStyle::micro, scale, {}, {}, true);
            const QFontMetricsF nameMetrics(nameFont);
            double x = inner.left();
            const double line = nameMetrics.height();
            if (folder) {
                // The icon is a square as tall as the font's ascent, centred in the line's height;
                // the name starts 3 points after it.
                const double side = nameMetrics.ascent();
                StudioIcons::paint(p, QRectF(x, inner.top() + (line - side) / 2, side, side),
                                   QStringLiteral("folder.fill"), Qt::white);
                x += side + 3;
            }
            p.setFont(nameFont);
            // At a large font scale the icon can push x past the right edge; the width then stops
            // at 0 instead of going negative.
            p.drawText(QRectF(x, inner.top(), std::max(0.0, inner.right() - x), line), Qt::AlignLeft | Qt::AlignVCenter,
                       nameMetrics.elidedText(item.node.name, Qt::ElideRight, std::max(0.0, inner.right() - x)));
            p.setFont(sizeFont);
            QColor sizeColor = Qt::white;
            sizeColor.setAlphaF(0.92f);
            p.setPen(sizeColor);
            const QFontMetricsF sizeMetrics(sizeFont);
            // The second line is not checked against the inner height; the clip to the box cuts
            // off what does not fit.
            p.drawText(QRectF(inner.left(), inner.top() + line + 2, inner.width(), sizeMetrics.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       sizeMetrics.elidedText(sharedByteCountFormatter().string(item.node.size), Qt::ElideRight,
                                              inner.width()));
        } else {
            // Compact labels show the name alone, with smaller margins: a tile just over 42 by 18
            // leaves about 29 by 9 for it.
            const QRectF inner = box.adjusted(5, 3, -5, -3);
            const QFont symbolFont = studioCustomFont(9, QFont::Normal, StudioFontDesign::standard, false, scale);
            const QFont nameFont = studioCustomFont(10, QFont::DemiBold, StudioFontDesign::standard, false, scale);
            const QFontMetricsF nameMetrics(nameFont);
            const double line = nameMetrics.height();
            double x = inner.left();
            if (folder) {
                // The symbol font draws no text; its ascent only sets the icon's size.
                const double side = QFontMetricsF(symbolFont).ascent();
                StudioIcons::paint(p, QRectF(x, inner.top() + (line - side) / 2, side, side),
                                   QStringLiteral("folder.fill"), Qt::white);
                x += side + 3;
            }
            p.setFont(nameFont);
            p.drawText(QRectF(x, inner.top(), std::max(0.0, inner.right() - x), line), Qt::AlignLeft | Qt::AlignVCenter,
                       nameMetrics.elidedText(item.node.name, Qt::ElideRight, std::max(0.0, inner.right() - x)));
        }
    }
    // Drops this tile's clip and opacity, which would otherwise carry over to the next tile.
    p.restore();
}
