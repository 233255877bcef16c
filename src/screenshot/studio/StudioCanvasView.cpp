/*
 * Paints the store's rendered image scaled into the widget, with the drag shape, the drawer's
 * panel and the drop outline layered over it. Signals from the store, its history and scan
 * results, the theme and the language share one refresh that lays out the children and repaints,
 * reading current state from the store each time. Mouse input flows the other way: a left press
 * inside the fitted image opens a gesture whose points are normalised and handed to callbacks. The
 * view does not keep those points, so a shape appears only after its owner passes them back
 * through setDrag(). File drags pass one shared test on enter, move and drop, and the drop handler
 * has the last word.
 */
#include "screenshot/studio/StudioCanvasView.h"

#include "screenshot/studio/ScreenshotStudioStore.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/icons/StudioIcons.h"
#include "ui/pages/MiniSpinner.h"

#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

using Preview = StudioCanvasGeometry::DragPreview;

constexpr double cornerRadius = 10;
constexpr int drawerMargin = 10;
constexpr double drawerRadius = 12;
constexpr int drawerRevealMs = 160;
constexpr int drawerCloseMs = 150;
// Pixels the drawer sits below its resting place when fully faded out.
constexpr int drawerSlideDistance = 18;

// A file drag the canvas may take: local files, offered as a copy. A source
// told its drag was moved deletes what it dragged, so a move-only drag is refused.
bool acceptableDrag(const QDropEvent* event)
{
    if (!event->possibleActions().testFlag(Qt::CopyAction) || !event->mimeData())
        return false;
    const QList<QUrl> urls = event->mimeData()->urls();
    // One local file is enough, and an empty list fails. The drop handler later receives the whole
    // list, so it can still meet URLs that are not local files.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

// The children and the animation must exist before the closing layoutChildren() call, which uses
// them without null checks.
StudioCanvasView::StudioCanvasView(ScreenshotStudioStore& store, ThemeManager& themeManager,
                                   LocalizationCenter& l10n, ToolTheme theme, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , themeManager_(themeManager)
    , l10n_(l10n)
    , theme_(std::move(theme))
{
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(minimumHeight);
    setMaximumHeight(maximumHeight);

    spinner_ = new MiniSpinner(this);
    drawer_ = new QWidget(this);
    drawerSlot_ = new QVBoxLayout(drawer_);
    drawerSlot_->setContentsMargins(10, 10, 10, 10);
    drawerSlot_->setSpacing(8);
    drawer_->hide();
    // The effect fades only the drawer's own contents. The panel behind them is drawn by the
    // canvas in paintEvent(), which reads the opacity back from here to stay in step.
    drawerOpacity_ = new QGraphicsOpacityEffect(drawer_);
    drawer_->setGraphicsEffect(drawerOpacity_);
    drawerReveal_ = new QVariantAnimation(this);
    drawerReveal_->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step goes through the full layout, which turns the current value into the
    // drawer's offset and opacity.
    connect(drawerReveal_, &QVariantAnimation::valueChanged, this, [this] {
        layoutChildren();
        update();
    });
    // The end of a close hides the drawer.
    connect(drawerReveal_, &QVariantAnimation::finished, this, [this] {
        // The animation is no longer running at this point, so layoutChildren() sees neither an
        // open nor a closing drawer after a close and hides it. After an opening it settles at
        // full reveal.
        layoutChildren();
        update();
    });

    const auto refresh = [this] {
        layoutChildren();
        update();
    };
    connect(&store_, &ScreenshotStudioStore::renderedOutputChanged, this, refresh);
    connect(&store_.history(), &StudioDocumentHistory::documentChanged, this, refresh);
    connect(&store_.results(), &StudioScanResults::showOCRDrawerChanged, this, refresh);
    connect(&themeManager_, &ThemeManager::themeChanged, this, refresh);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, refresh);
    // The drawer slot is still empty here, so this pass can only place the spinner and leave the
    // drawer hidden.
    layoutChildren();
}

QSize StudioCanvasView::sizeHint() const { return {640, idealHeight}; }

// A width of 0 lets the surrounding layout narrow the canvas freely; only the height has a floor.
QSize StudioCanvasView::minimumSizeHint() const { return {0, minimumHeight}; }

void StudioCanvasView::setDrag(std::optional<QPointF> startNorm, std::optional<QPointF> currentNorm)
{
    // Both points are needed for a shape to be painted, so passing none for either one clears the
    // preview.
    dragStartNorm_ = startNorm;
    dragCurrentNorm_ = currentNorm;
    update();
}

// Guards the optional render: fittedRect(), normalizedPoint() and the image painting dereference
// it only after this returns true. The spinner shows in the opposite case.
bool StudioCanvasView::hasPreview() const
{
    return store_.renderedOutput().has_value() && !store_.renderedOutput()->image.isNull();
}

QRectF StudioCanvasView::fittedRect() const
{
    if (!hasPreview())
        return {};
    // Fitted by the render's canvas size, not by the pixel size of its image. The empty rectangle
    // returned without a render contains no point, which is also what keeps a press from starting
    // a gesture then.
    return StudioCanvasGeometry::fittedRect(size(), store_.renderedOutput()->canvasSize);
}

std::optional<QPointF> StudioCanvasView::normalizedPoint(QPointF point) const
{
    if (!hasPreview())
        return std::nullopt;
    return StudioCanvasGeometry::normalizedPoint(point, fittedRect(), *store_.renderedOutput(),
                                                 store_.history().document().cropRect);
}

void StudioCanvasView::mousePressEvent(QMouseEvent* event)
{
    // The gesture belongs to the preview image, not to the space around it.
    if (event->button() != Qt::LeftButton || pointerDragging_ || !fittedRect().contains(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Set even when the point cannot be mapped. The press is then not reported, but later moves
    // and the release still belong to this gesture.
    pointerDragging_ = true;
    if (const auto point = normalizedPoint(event->position()); point && onDragChanged_)
        onDragChanged_(*point);
}

void StudioCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pointerDragging_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Moves are not tested against the image again, so a drag may leave it. A point that cannot be
    // mapped is skipped and the last reported one stands.
    if (const auto point = normalizedPoint(event->position()); point && onDragChanged_)
        onDragChanged_(*point);
}

void StudioCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button does not end a left-button drag.
    if (!pointerDragging_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the callback, so whatever the callback sets off already finds the gesture
    // finished.
    pointerDragging_ = false;
    // Unlike a move, the release is reported even without a mapped point; otherwise the owner
    // would never learn that the drag had ended.
    if (onDragEnded_)
        onDragEnded_(normalizedPoint(event->position()));
}

void StudioCanvasView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

// Places the spinner and drives the drawer. It is called for resizes, store changes and every
// animation step, so it must give the same result when nothing has changed.
void StudioCanvasView::layoutChildren()
{
    const QSize spin = spinner_->sizeHint() * 2;
    spinner_->setGeometry(QRect(QPoint((width() - spin.width()) / 2, (height() - spin.height()) / 2), spin));
    spinner_->setVisible(!hasPreview());

    // An empty slot keeps the drawer closed even while the store asks for it.
    const bool showDrawer = store_.results().showOCRDrawer() && drawerSlot_->count() > 0;
    const bool animating = drawerReveal_->state() == QAbstractAnimation::Running;
    // A running animation supplies its current value; at rest the drawer counts as 1 when shown
    // and 0 when hidden. isVisibleTo() is used because isVisible() would be false while the canvas
    // itself is not yet on screen.
    double reveal = animating ? drawerReveal_->currentValue().toDouble() : (drawer_->isVisibleTo(this) ? 1.0 : 0.0);
    // The drawer slides up and fades in when it opens, and back down and out when it
    // closes; either starts from wherever the other left it.
    if (showDrawer != drawerOpen_) {
        // Recorded before the animation is touched: valueChanged can fire during its start and
        // re-enter this method, which must then find no difference and not start it again.
        drawerOpen_ = showDrawer;
        drawerReveal_->stop();
        // Starting from the present value avoids a jump. A close interrupted at 0.4 reopens from
        // 0.4 to 1, over the full 160 ms.
        drawerReveal_->setStartValue(reveal);
        drawerReveal_->setEndValue(showDrawer ? 1.0 : 0.0);
        drawerReveal_->setDuration(showDrawer ? drawerRevealMs : drawerCloseMs);
        drawerReveal_->start();
        reveal = drawerReveal_->currentValue().toDouble();
    }
    // Read after the start above, so the pass that begins a close already counts as closing and
    // does not hide the drawer at once.
    const bool closing = !showDrawer && drawerReveal_->state() == QAbstractAnimation::Running;
    const bool visible = showDrawer || closing;
    if (visible) {
        if (showDrawer && drawerReveal_->state() != QAbstractAnimation::Running)
            reveal = 1.0;
        const int drawerWidth = std::max(width() - 2 * drawerMargin, 0);
        // The drawer takes the height it asks for up to the canvas less both margins: in a canvas
        // 410 high it gets at most 390. The max() keeps the limit from going negative in a tiny
        // widget.
        const int drawerHeight = std::min(drawer_->sizeHint().height(), std::max(height() - 2 * drawerMargin, 0));
        // Reveal 0 gives an offset of 18, 0.5 gives 9 and 1 gives 0, the resting place.
        const int slide = int(std::lround((1 - reveal) * drawerSlideDistance));
        drawer_->setGeometry(drawerMargin, height() - drawerMargin - drawerHeight + slide, drawerWidth, drawerHeight);
        drawerOpacity_->setOpacity(reveal);
        // The spinner is a sibling, so the drawer has to be raised to cover it.
        drawer_->raise();
    }
    // A closing drawer is only a picture of itself: clicks go to the canvas.
    drawer_->setAttribute(Qt::WA_TransparentForMouseEvents, closing);
    // Shown last, once geometry and opacity are set, so an opening drawer does not appear for a
    // moment in its old place.
    drawer_->setVisible(visible);
}

// Layers go from back to front: background, image, drag shape, drawer panel, drop outline and
// badge. Child widgets are painted by Qt afterwards and so lie above all of these.
void StudioCanvasView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();

    QPainterPath background;
    background.addRoundedRect(bounds, cornerRadius, cornerRadius);
    const bool plain = store_.history().document().style.fill.kind() == ScreenshotStyle::Fill::Kind::plain;
    painter.fillPath(background, plain ? QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.12f) : palette().color(QPalette::Dark));

    if (hasPreview()) {
        const QRectF fitted = fittedRect();
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The image is drawn at the screen's pixel density, so a large render stays sharp.
        painter.drawImage(fitted, store_.renderedOutput()->image);
        painter.restore();
        // Must stay inside the hasPreview() branch, because it dereferences the render without
        // checking.
        paintDragPreview(painter, fitted);
    }

    if (drawer_->isVisibleTo(this)) {
        // The drawer's panel: the window colour, nearly opaque, over the preview.
        const QRectF panel = QRectF(drawer_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Panel and contents share this opacity. Halfway through, at 0.5, the border gets alpha
        // 0.06 and the fill 0.47.
        const double opacity = drawerOpacity_->opacity();
        painter.setPen(QPen(withAlpha(palette().color(QPalette::WindowText), 0.12 * opacity), 1));
        painter.setBrush(withAlpha(palette().color(QPalette::Window), 0.94 * opacity));
        painter.drawRoundedRect(panel, drawerRadius, drawerRadius);
    }

    if (isCanvasDropTargeted_) {
        QPen pen(theme_.primary, 2);
        pen.setDashPattern({3, 2}); // 6 on, 4 off at a 2-point width
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The inset of 1 is half the pen width, which keeps the whole stroke inside the widget.
        // The radius shrinks by the same 1 so that the curve follows the background's corner.
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
        paintDropBadge(painter);
    }
}

void StudioCanvasView::paintDragPreview(QPainter& painter, const QRectF& fitted) const
{
    if (!dragStartNorm_ || !dragCurrentNorm_)
        return;
    std::optional<QSize> sourcePixels;
    if (!store_.sourceImage().isNull())
        sourcePixels = store_.sourceImage().size();
    const StudioCanvasGeometry::DragTool tool{store_.tools().activeTool(), store_.tools().lineWidth(),
                                              store_.tools().curvedArrow()};
    // Only the size of the fitted rectangle is passed, so the returned shape is relative to the
    // image's top left corner; the translate below moves it into place.
    const Preview preview = StudioCanvasGeometry::dragPreview(tool, *dragStartNorm_, *dragCurrentNorm_, fitted.size(),
                                                              *store_.renderedOutput(),
                                                              store_.history().document().cropRect, sourcePixels);
    if (preview.kind == Preview::Kind::none)
        return;

    painter.save();
    painter.translate(fitted.topLeft());
    // Keeps thick strokes and labels from spilling over the edge of the image.
    painter.setClipRect(QRectF(QPointF(), fitted.size()));
    const QColor active = store_.tools().activeColor().toColor();
    const QRectF& r = preview.rect;
    switch (preview.kind) {
    case Preview::Kind::none:
        break;
    case Preview::Kind::arrow: {
        const auto& arrow = *preview.arrow;
        // A control point bends the shaft into a quadratic curve; without one it is straight.
        QPainterPath shaft(arrow.tail);
        if (arrow.control)
            shaft.quadTo(*arrow.control, arrow.shaftEnd);
        else
            shaft.lineTo(arrow.shaftEnd);
        painter.setPen(QPen(active, preview.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shaft);
        // The head is filled without an outline, since a stroke would enlarge it by half the line
        // width on each side.
        painter.setPen(Qt::NoPen);
        painter.setBrush(active);
        painter.drawPolygon(arrow.head);
        break;
    }
    case Preview::Kind::rectangle:
        painter.setPen(QPen(active, preview.lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r, 4, 4);
        break;
    case Preview::Kind::highlight:
        painter.fillRect(r, withAlpha(store_.tools().activeColor().toColor(), 0.36));
        break;
    case Preview::Kind::redact: {
        QPen border(QColor::fromRgbF(1, 1, 1, 0.75f), 1.5);
        // Dash lengths are counted in pen widths, so dividing by 1.5 gives 4 on and 3 off.
        border.setDashPattern({4 / 1.5, 3 / 1.5});
        painter.setPen(border);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.35f));
        painter.drawRoundedRect(r, 4, 4);
        break;
    }
    case Preview::Kind::area: {
        QPainterPath dim;
        // With the odd-even rule, the area inside both the outer rectangle and the hole stays
        // unpainted. Without a hole the whole image is dimmed.
        dim.setFillRule(Qt::OddEvenFill);
        dim.addRect(QRectF(QPointF(), fitted.size()));
        if (preview.area.hasHole) {
            if (preview.area.holeRadius > 0)
                dim.addRoundedRect(r, preview.area.holeRadius, preview.area.holeRadius);
            else
                dim.addRect(r);
        }
        painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.45f));
        QPen outline(themeManager_.resolvedAccentColor(), 2);
        outline.setDashPattern({2.5, 2}); // 5 on, 4 off at a 2-point width
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r, 6, 6);
        if (preview.area.label) {
            const QFont font = studioCustomFont(10.5, QFont::Bold, StudioFontDesign::monospaced, false,
                                                themeManager_.fontScale());
            const QFontMetricsF metrics(font);
            const QSizeF text(metrics.horizontalAdvance(*preview.area.label), metrics.height());
            // The padding is 7 at each side and 3 above and below. A text of 50 by 14 gives a box
            // of 64 by 20, and the corner radius of 10 rounds its ends fully.
            const QSizeF capsule(text.width() + 14, text.height() + 6);
            const QRectF box(preview.area.labelCentre - QPointF(capsule.width() / 2, capsule.height() / 2), capsule);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.75f));
            painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, *preview.area.label);
        }
        break;
    }
    }
    painter.restore();
}

void StudioCanvasView::paintDropBadge(QPainter& painter) const
{
    const QFont font = studioFont(StudioTextStyle::rowTitle, themeManager_.fontScale(), QFont::DemiBold);
    const QString text = l10n_.localized(BRIMORA_TEXT("Drop image to replace"));
    const QFontMetricsF metrics(font);
    const double iconSide = metrics.height();
    // The icon is as tall as a text line, with a gap of 6. Text 120 wide and 16 high gives content
    // of 142 by 16 and a capsule of 170 by 32.
    const QSizeF content(iconSide + 6 + metrics.horizontalAdvance(text), metrics.height());
    const QSizeF capsule(content.width() + 28, content.height() + 16);
    const QRectF box(QPointF((width() - capsule.width()) / 2, (height() - capsule.height()) / 2), capsule);

    painter.save();
    painter.setPen(QPen(withAlpha(theme_.primary, 0.6), 1));
    painter.setBrush(withAlpha(palette().color(QPalette::Window), 0.94));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2, box.height() / 2);
    const QColor ink = palette().color(QPalette::WindowText);
    // Half of the 28 and 16 added to the capsule, so the content sits centred in it.
    const QPointF origin = box.topLeft() + QPointF(14, 8);
    StudioIcons::paint(painter, QRectF(origin, QSizeF(iconSide, iconSide)), QStringLiteral("arrow.down.doc.fill"), ink);
    painter.setFont(font);
    painter.setPen(ink);
    const QRectF textRect(origin + QPointF(iconSide + 6, 0), QSizeF(content.width() - iconSide - 6, content.height()));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.restore();
}

void StudioCanvasView::setDropTargeted(bool targeted)
{
    // Move events arrive in a stream during a drag; returning early avoids a repaint for each one.
    if (isCanvasDropTargeted_ == targeted)
        return;
    isCanvasDropTargeted_ = targeted;
    update();
}

void StudioCanvasView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptableDrag(event)) {
        event->ignore();
        return;
    }
    setDropTargeted(true);
    // The action is set explicitly because the one proposed may be a move even when copying is
    // possible.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void StudioCanvasView::dragMoveEvent(QDragMoveEvent* event)
{
    // Tested afresh on every move, so the outline follows the answer both ways.
    if (!acceptableDrag(event)) {
        setDropTargeted(false);
        event->ignore();
        return;
    }
    setDropTargeted(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void StudioCanvasView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTargeted(false);
    event->accept();
}

void StudioCanvasView::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the outline has to be cleared here, and before
    // the handler runs.
    setDropTargeted(false);
    // The handler is called only for an acceptable drag, and its false answer refuses the drop
    // just as a missing handler does.
    if (!acceptableDrag(event) || !onDrop_ || !onDrop_(event->mimeData()->urls())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
