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

const QColor dimming(0, 0, 0, 110);

} // namespace

AreaSelectionWindow::AreaSelectionWindow(QScreen* screen, QPixmap frozenScreen, QString promptText,
                                         NativePointerButtons* nativeButtons)
    : screen_(screen)
    , nativeButtons_(nativeButtons)
    , frozen_(std::move(frozenScreen))
    , promptText_(std::move(promptText))
{
    setObjectName(QStringLiteral("AreaSelectionWindow"));
    OverlayWindows::prepare(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMouseTracking(false);
    setGeometry(screen->geometry());
}

std::optional<QRectF> AreaSelectionWindow::selection() const
{
    if (!anchor_)
        return std::nullopt;
    return AreaSelectionGeometry::selectionRect(*anchor_, current_, size());
}

void AreaSelectionWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    anchor_ = exactPosition(nativeButtons_ ? nativeButtons_->takePress() : std::nullopt, *event);
    current_ = *anchor_;
    update();
}

void AreaSelectionWindow::mouseMoveEvent(QMouseEvent* event)
{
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
    update();
    Q_EMIT selectionFinished(rect);
}

void AreaSelectionWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (frozen_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawPixmap(rect(), frozen_);

    QPainterPath dimmed;
    dimmed.addRect(rect());
    const std::optional<QRectF> chosen = selection();
    if (chosen && !chosen->isEmpty()) {
        QPainterPath hole;
        hole.addRect(*chosen);
        dimmed = dimmed.subtracted(hole);
    }
    p.fillPath(dimmed, dimming);

    if (chosen && !chosen->isEmpty()) {
        // A light line with a dark one outside it shows on any picture.
        p.setPen(QPen(QColor(0, 0, 0, 140), 1));
        p.drawRect(chosen->adjusted(-1.5, -1.5, 0.5, 0.5));
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(chosen->adjusted(-0.5, -0.5, -0.5, -0.5));
    } else {
        paintPrompt(p);
    }
}

void AreaSelectionWindow::paintPrompt(QPainter& p)
{
    if (promptText_.isEmpty())
        return;
    QFont font = studioFont(StudioTextStyle::body, 1.0, QFont::Medium);
    const QFontMetricsF metrics(font);
    const QSizeF text(metrics.horizontalAdvance(promptText_), metrics.height());
    const QRectF pill(QPointF((width() - text.width()) / 2 - 16, 48), text + QSizeF(32, 16));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 22, 220));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, promptText_);
}
