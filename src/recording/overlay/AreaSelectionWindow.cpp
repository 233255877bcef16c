/*
 * Shows one screen as a frozen, dimmed picture and turns a left-button drag into a rectangle. A
 * press sets the anchor, moves shift the opposite corner, and the release emits the result and
 * clears the anchor, so a set anchor means that a drag is under way. Painting and the size label
 * derive from these same two points, which is why each handler only stores positions and asks for
 * a repaint.
 */
#include "recording/overlay/AreaSelectionWindow.h"

#include "recording/overlay/AreaSelectionGeometry.h"
#include "recording/overlay/NativePointerButtons.h"
#include "recording/overlay/OverlayWindows.h"
#include "services/theme/StudioTextStyle.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace {

const QColor dimming(0, 0, 0, 71); // black at 0.28

// A drag shows as a selection once it is more than 2 × 2.
bool showsSelection(const std::optional<QRectF>& dragged)
{
    // Both sides have to exceed 2, so a plain click, or a drag 300 wide and 2 high, still leaves
    // the prompt up.
    return dragged && dragged->width() > 2 && dragged->height() > 2;
}

} // namespace

AreaSelectionWindow::AreaSelectionWindow(QScreen* screen, QPixmap frozenScreen, QString promptText,
                                         QString cancelHint, NativePointerButtons* nativeButtons)
    : screen_(screen)
    , nativeButtons_(nativeButtons)
    , frozen_(std::move(frozenScreen))
    , promptText_(std::move(promptText))
    , cancelHint_(std::move(cancelHint))
{
    setObjectName(QStringLiteral("AreaSelectionWindow"));
    OverlayWindows::prepare(this);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMouseTracking(false);
    // Filling the screen exactly makes widget coordinates equal to logical pixels counted from the
    // screen's top-left corner.
    setGeometry(screen->geometry());
}

std::optional<QRectF> AreaSelectionWindow::selection() const
{
    if (!anchor_)
        return std::nullopt;
    return AreaSelectionGeometry::selectionRect(*anchor_, current_, size());
}

std::optional<QRectF> AreaSelectionWindow::draggedRect() const
{
    if (!anchor_)
        return std::nullopt;
    // Dragging up and left works too: from (200, 150) to (50, 40) gives 150 × 110 at (50, 40). The
    // result is not clipped to the window.
    return QRectF(*anchor_, current_).normalized();
}

QString AreaSelectionWindow::labelText() const
{
    const std::optional<QRectF> dragged = draggedRect();
    if (!showsSelection(dragged))
        return {};
    // Whole points, the fraction dropped.
    return QString::number(qint64(dragged->width())) + QStringLiteral(" \u00D7 ")
        + QString::number(qint64(dragged->height())) + QStringLiteral(" \u00B7 ") + cancelHint_;
}

void AreaSelectionWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    anchor_ = exactPosition(nativeButtons_ ? nativeButtons_->takePress() : std::nullopt, *event);
    // Both corners start equal, so nothing shows as selected until the pointer moves.
    current_ = *anchor_;
    update();
}

void AreaSelectionWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Moves also arrive while another button is held, without a left press before them.
    if (!anchor_)
        return;
    current_ = event->position();
    update();
}

QPointF AreaSelectionWindow::exactPosition(const std::optional<QPointF>& nativeRoot, const QMouseEvent& event) const
{
    if (!nativeRoot)
        return event.position();
    // The screen keeps its native top-left corner; only its size is scaled.
    const QPointF exact = (*nativeRoot - QPointF(screen_->geometry().topLeft())) / screen_->devicePixelRatio();
    // A native position that belongs to another click than this one is not used.
    const QPointF off = exact - event.position();
    // With the screen at (1920, 0) and a ratio of 2, native (2120, 100) becomes (100, 50). More
    // than one logical pixel away from the event on either axis, the event's own position wins.
    if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1)
        return event.position();
    return exact;
}

void AreaSelectionWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !anchor_)
        return;
    current_ = exactPosition(nativeButtons_ ? nativeButtons_->takeRelease() : std::nullopt, *event);
    // Read before the anchor is cleared, since selection() is empty without one.
    const QRectF rect = *selection();
    anchor_.reset();
    update();
    // Emitted last, so receivers find the window with no drag in progress.
    Q_EMIT selectionFinished(rect);
}

void AreaSelectionWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (frozen_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawPixmap(rect(), frozen_);
    p.fillRect(rect(), dimming);

    const std::optional<QRectF> dragged = draggedRect();
    if (!showsSelection(dragged)) {
        paintPrompt(p);
        return;
    }
    // The selection shows the screen undimmed.
    const QRectF hole = dragged->intersected(QRectF(rect()));
    if (frozen_.isNull())
        p.fillRect(hole, Qt::black);
    else {
        // The source rectangle counts in the picture's own pixels: a picture 3840 wide in a window
        // 1920 wide gives sx = 2, so a hole at x = 100 is read from x = 200.
        const double sx = double(frozen_.width()) / width(), sy = double(frozen_.height()) / height();
        p.drawPixmap(hole, frozen_, QRectF(hole.x() * sx, hole.y() * sy, hole.width() * sx, hole.height() * sy));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    // The outline follows the unclipped drag, so an edge beyond the screen is not drawn along its
    // border.
    p.drawRect(*dragged);
    paintLabel(p, *dragged);
}

void AreaSelectionWindow::paintLabel(QPainter& p, const QRectF& dragged)
{
    const QString label = labelText();
    const QFont font = studioCustomFont(12, QFont::DemiBold, StudioFontDesign::standard, true, 1.0);
    const QFontMetricsF metrics(font);
    // The box adds 8 at each side and 4 above and below. With text 15 high it is 23 high and ends
    // 4 above the selection; near the top of the screen it overlaps the selection instead.
    const QSizeF text(metrics.horizontalAdvance(label), metrics.height());
    // Above the selection, never closer than 8 to the top of the screen.
    const QRectF box(dragged.left(), std::max(dragged.top() - text.height() - 12, 8.0), text.width() + 16,
                     text.height() + 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 191));
    p.drawRoundedRect(box, 6, 6);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(box.topLeft() + QPointF(8, 4), text), Qt::AlignLeft | Qt::AlignVCenter, label);
}

void AreaSelectionWindow::paintPrompt(QPainter& p)
{
    if (promptText_.isEmpty())
        return;
    const QFont font = studioCustomFont(15, QFont::Medium, StudioFontDesign::standard, false, 1.0);
    const QFontMetricsF metrics(font);
    const QSizeF text(metrics.horizontalAdvance(promptText_), metrics.height());
    // The padding of 14 and 8 is half of what is added here, and the text offset below has to
    // match it.
    QRectF box(QPointF(), text + QSizeF(28, 16));
    box.moveCenter(QRectF(rect()).center());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 179));
    p.drawRoundedRect(box, 10, 10);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(box.topLeft() + QPointF(14, 8), text), Qt::AlignLeft | Qt::AlignVCenter, promptText_);
}
