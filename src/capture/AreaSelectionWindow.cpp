#include "capture/AreaSelectionWindow.h"

#include "capture/AreaSelectionGeometry.h"
#include "capture/NativePointerButtons.h"
#include "capture/OverlayWindows.h"
#include "services/theme/StudioTextStyle.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QColor dimming(0, 0, 0, 71); // black at 0.28
// Lines painted at a time: below where Qt spreads a fill over threads.
constexpr int paintBand = 16;

// A drag shows as a selection once it is more than 2 × 2.
bool showsSelection(const std::optional<QRectF>& dragged)
{
    return dragged && dragged->width() > 2 && dragged->height() > 2;
}

QFont labelFont() { return studioCustomFont(12, QFont::DemiBold, StudioFontDesign::standard, true, 1.0); }
QFont promptFont() { return studioCustomFont(15, QFont::Medium, StudioFontDesign::standard, false, 1.0); }

// One frame of the screen, in milliseconds.
int frameInterval(const QScreen* screen)
{
    const double rate = screen ? screen->refreshRate() : 0;
    return rate >= 1 ? std::max(1, int(1000 / rate)) : 16;
}

// The whole pixels inside a rectangle; none when it is thinner than a pixel.
QRect innerPixels(const QRectF& rect)
{
    const QRect inner(QPoint(int(std::ceil(rect.left())), int(std::ceil(rect.top()))),
                      QPoint(int(std::floor(rect.right())) - 1, int(std::floor(rect.bottom())) - 1));
    return inner.isValid() ? inner : QRect();
}

// What a 2-wide pen with bevelled joins strokes around the rectangle, cut to
// the lines from top to bottom: the top and bottom bars with their corners and
// the sides between them. A fill costs as much as the edges it walks, and the
// sides run the whole height, so each band fills only its own stretch of them.
// The pieces share their seams in one path, so the seams blend as one shape.
QPainterPath outlineWithin(const QRectF& r, double top, double bottom)
{
    const double l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    QPainterPath path;
    if (top < t + 1 && bottom > t - 1) {
        path.moveTo(l - 1, t + 1);
        path.lineTo(l - 1, t);
        path.lineTo(l, t - 1);
        path.lineTo(rr, t - 1);
        path.lineTo(rr + 1, t);
        path.lineTo(rr + 1, t + 1);
        path.closeSubpath();
    }
    const double sideTop = std::max(t + 1, top), sideBottom = std::min(b - 1, bottom);
    if (sideTop < sideBottom) {
        path.addRect(QRectF(l - 1, sideTop, 2, sideBottom - sideTop));
        path.addRect(QRectF(rr - 1, sideTop, 2, sideBottom - sideTop));
    }
    if (top < b + 1 && bottom > b - 1) {
        path.moveTo(l - 1, b - 1);
        path.lineTo(rr + 1, b - 1);
        path.lineTo(rr + 1, b);
        path.lineTo(rr, b + 1);
        path.lineTo(l, b + 1);
        path.lineTo(l - 1, b);
        path.closeSubpath();
    }
    return path;
}

} // namespace

AreaSelectionWindow::AreaSelectionWindow(QScreen* screen, QPixmap frozenScreen, QString promptText,
                                         QString cancelHint, NativePointerButtons* nativeButtons)
    : screen_(screen)
    , nativeButtons_(nativeButtons)
    , frozen_(std::move(frozenScreen))
    , promptText_(std::move(promptText))
    , cancelHint_(std::move(cancelHint))
    , labelFont_(labelFont())
    , promptFont_(promptFont())
{
    labelLayout_.setFont(labelFont_);
    labelLayout_.setCacheEnabled(true);
    setObjectName(QStringLiteral("AreaSelectionWindow"));
    OverlayWindows::prepare(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMouseTracking(false);
    setGeometry(screen->geometry());
    if (!frozen_.isNull()) {
        dimmed_ = frozen_;
        QPainter p(&dimmed_);
        p.fillRect(QRectF(QPointF(), dimmed_.deviceIndependentSize()), dimming);
    }
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &AreaSelectionWindow::refresh);
    followTimer_.setInterval(frameInterval(screen_));
    connect(&followTimer_, &QTimer::timeout, this, &AreaSelectionWindow::followPointer);
    if (nativeButtons_)
        nativeButtons_->leaveOutMoves(this);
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
    if (!shown_)
        shown_ = marks();
    anchor_ = exactPosition(nativeButtons_ ? nativeButtons_->takePress() : std::nullopt, *event);
    current_ = *anchor_;
    refresh();
    followTimer_.start();
}

void AreaSelectionWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!anchor_)
        return;
    current_ = event->position();
    refreshWithinFrame();
}

void AreaSelectionWindow::followPointer()
{
    const QPointF at = mapFromGlobal(QPointF(QCursor::pos(screen_)));
    if (!anchor_ || at == current_)
        return;
    current_ = at;
    refresh();
}

QPointF AreaSelectionWindow::exactPosition(const std::optional<QPointF>& nativeRoot, const QMouseEvent& event) const
{
    if (!nativeRoot)
        return event.position();
    // The screen keeps its native top-left corner; only its size is scaled.
    const QPointF exact = (*nativeRoot - QPointF(screen_->geometry().topLeft())) / screen_->devicePixelRatio();
    // A native position that belongs to another click than this one is not used.
    const QPointF off = exact - event.position();
    if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1)
        return event.position();
    return exact;
}

void AreaSelectionWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !anchor_)
        return;
    current_ = exactPosition(nativeButtons_ ? nativeButtons_->takeRelease() : std::nullopt, *event);
    const QRectF rect = *selection();
    anchor_.reset();
    followTimer_.stop();
    refresh();
    Q_EMIT selectionFinished(rect);
}

AreaSelectionWindow::Marks AreaSelectionWindow::marks() const
{
    const std::optional<QRectF> dragged = draggedRect();
    if (!showsSelection(dragged))
        return {QRect(), QRegion(promptBox().adjusted(-1, -1, 1, 1).toAlignedRect())};
    // The 2-wide outline is centred on the edge; a pixel more for the antialiasing.
    const QRegion outline = QRegion(dragged->adjusted(-2, -2, 2, 2).toAlignedRect())
        - QRegion(innerPixels(dragged->adjusted(2, 2, -2, -2)));
    const QRegion label(labelBox(*dragged).adjusted(-1, -1, 1, 1).toAlignedRect());
    return {dragged->intersected(QRectF(rect())).toAlignedRect(), outline | label};
}

void AreaSelectionWindow::refresh()
{
    frameTimer_.stop();
    lastRefresh_.start();
    const Marks now = marks();
    const Marks before = shown_.value_or(now);
    shown_ = now;
    const QRegion changed = (QRegion(before.hole) ^ QRegion(now.hole)) | before.over | now.over;
    if (!changed.isEmpty())
        update(changed & rect());
}

void AreaSelectionWindow::refreshWithinFrame()
{
    if (frameTimer_.isActive())
        return;
    const qint64 since = lastRefresh_.isValid() ? lastRefresh_.elapsed() : std::numeric_limits<qint64>::max();
    const int frame = frameInterval(screen_);
    if (since >= frame)
        refresh();
    else
        frameTimer_.start(int(frame - since));
}

QRectF AreaSelectionWindow::pictureSource(const QRectF& target) const
{
    const double sx = double(frozen_.width()) / width(), sy = double(frozen_.height()) / height();
    return QRectF(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy);
}

void AreaSelectionWindow::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const std::optional<QRectF> dragged = draggedRect();
    const bool selecting = showsSelection(dragged);
    const QRectF hole = selecting ? dragged->intersected(QRectF(rect())) : QRectF();
    const QRectF marks = selecting ? dragged->adjusted(-2, -2, 2, 2) : QRectF();
    const QRect inside = selecting ? innerPixels(dragged->adjusted(2, 2, -2, -2)) : QRect();
    const QRectF box = (selecting ? labelBox(*dragged) : promptBox()).adjusted(-1, -1, 1, 1);
    // In bands: Qt's raster engine hands a fill of many lines to its thread
    // pool, and for the tall thin strips a move repaints, waking the pool
    // costs more than the copy itself.
    const QRegion dirty = event->region();
    const QRect bounds = dirty.boundingRect();
    for (int top = bounds.top(); top <= bounds.bottom(); top += paintBand) {
        const QRegion band = dirty & QRect(bounds.left(), top, bounds.width(), paintBand);
        if (band.isEmpty())
            continue;
        p.setClipRegion(band);
        // Copies of the parts asked for only: the dimmed picture, and the picture itself in the hole.
        for (const QRect& part : band) {
            if (dimmed_.isNull())
                p.fillRect(part, Qt::black);
            else
                p.drawPixmap(QRectF(part), dimmed_, pictureSource(QRectF(part)));
            const QRectF bright = hole.intersected(QRectF(part));
            if (bright.isEmpty())
                continue;
            if (frozen_.isNull())
                p.fillRect(bright, Qt::black);
            else
                p.drawPixmap(bright, frozen_, pictureSource(bright));
        }
        const QRectF area(band.boundingRect());
        const bool onOutline = selecting && marks.intersects(area) && !inside.contains(band.boundingRect());
        const bool onBox = box.intersects(area);
        if (!onOutline && !onBox)
            continue;
        p.save();
        if (onOutline) {
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(outlineWithin(*dragged, top, top + paintBand), Qt::white);
        }
        if (onBox) {
            if (selecting)
                paintLabel(p, *dragged);
            else
                paintPrompt(p);
        }
        p.restore();
    }
}

const QTextLayout& AreaSelectionWindow::labelLayout() const
{
    if (const QString label = labelText(); label != labelLayout_.text() || labelLayout_.lineCount() == 0) {
        labelLayout_.setText(label);
        labelLayout_.beginLayout();
        labelLayout_.createLine();
        labelLayout_.endLayout();
    }
    return labelLayout_;
}

QRectF AreaSelectionWindow::labelBox(const QRectF& dragged) const
{
    const QSizeF text(labelLayout().lineAt(0).naturalTextWidth(), QFontMetricsF(labelFont_).height());
    // Above the selection, never closer than 8 to the top of the screen.
    return QRectF(dragged.left(), std::max(dragged.top() - text.height() - 12, 8.0), text.width() + 16,
                  text.height() + 8);
}

QRectF AreaSelectionWindow::promptBox() const
{
    if (promptText_.isEmpty())
        return {};
    const QFontMetricsF metrics(promptFont_);
    QRectF box(QPointF(), QSizeF(metrics.horizontalAdvance(promptText_), metrics.height()) + QSizeF(28, 16));
    box.moveCenter(QRectF(rect()).center());
    return box;
}

void AreaSelectionWindow::paintLabel(QPainter& p, const QRectF& dragged)
{
    const QRectF box = labelBox(dragged);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 191));
    p.drawRoundedRect(box, 6, 6);
    p.setPen(Qt::white);
    // Where drawText would put it: left, centred in the box's inner lines by
    // the line's exact height (QTextLine::height() rounds it up).
    const QRectF inner = box.adjusted(8, 4, -8, -4);
    const QTextLayout& layout = labelLayout();
    const QTextLine line = layout.lineAt(0);
    layout.draw(&p, QPointF(inner.left(), inner.top() + (inner.height() - line.ascent() - line.descent()) / 2));
}

void AreaSelectionWindow::paintPrompt(QPainter& p)
{
    if (promptText_.isEmpty())
        return;
    const QRectF box = promptBox();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 179));
    p.drawRoundedRect(box, 10, 10);
    p.setFont(promptFont_);
    p.setPen(Qt::white);
    p.drawText(box.adjusted(14, 8, -14, -8), Qt::AlignLeft | Qt::AlignVCenter, promptText_);
}
