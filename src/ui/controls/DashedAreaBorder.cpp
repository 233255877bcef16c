#include "ui/controls/DashedAreaBorder.h"

#include "platform/FloatingPanelSystem.h"
#include "platform/x11/X11DesktopPicture.h"
#include "ui/controls/RoundedSurface.h"

#include <QBitmap>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QThread>
#include <QWindow>

#include <cmath>

namespace {

// How long showing waits for the frame before leaving it to the watch.
constexpr int frameWaitMs = 250;

QPen dashPen(const QColor& color, double lineWidth)
{
    QPen pen(color, lineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt counts dashes in line widths.
    pen.setDashPattern({8 / lineWidth, 5 / lineWidth});
    pen.setDashOffset(0);
    return pen;
}

// Inset by half the line so the stroke lies inside the edge.
QPainterPath borderPath(const QSizeF& size, double lineWidth, double cornerRadius)
{
    const double half = lineWidth / 2;
    return RoundedSurface::path(QRectF(QPointF(0, 0), size).adjusted(half, half, -half, -half), cornerRadius);
}

} // namespace

DashedAreaBorder::DashedAreaBorder(const Look& look, QWidget* parent)
    : QWidget(parent)
    , look_(look)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

DashedAreaBorder::~DashedAreaBorder() = default;

QRegion DashedAreaBorder::dashRegion(const QSize& size, double lineWidth, double cornerRadius)
{
    if (size.isEmpty())
        return {};
    QImage dashes(size, QImage::Format_ARGB32_Premultiplied);
    dashes.fill(Qt::transparent);
    QPainter p(&dashes);
    p.setPen(dashPen(Qt::black, lineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(borderPath(size, lineWidth, cornerRadius));
    p.end();
    return QRegion(QBitmap::fromImage(dashes.createAlphaMask()));
}

void DashedAreaBorder::showAround(const QRectF& area, FloatingPanelSystem& windowSystem)
{
    const double grow = look_.outset;
    const QRectF frame = area.adjusted(-grow, -grow, grow, grow);
    const QRect whole(QPoint(int(std::floor(frame.left())), int(std::floor(frame.top()))),
                      QPoint(int(std::ceil(frame.right())) - 1, int(std::ceil(frame.bottom())) - 1));

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                   | Qt::WindowTransparentForInput);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    setGeometry(whole);
    // The hints must be on the window before it is first mapped.
    winId();
    windowSystem.prepare(windowHandle());
    if (!windowSystem.composites())
        setMask(dashRegion(whole.size(), look_.lineWidth, look_.cornerRadius));
    show();

    // The window manager maps its frame as soon as it has wrapped the window, and
    // until the frame's input shape is emptied a click on a dash goes to the frame.
    // Waiting for it here (a round trip or two) means the border never takes a
    // click once it shows; a manager slower than that is left to the watch.
    QElapsedTimer waited;
    waited.start();
    while (!X11DesktopPicture::letInputThroughFrame(windowHandle())) {
        if (waited.elapsed() >= frameWaitMs) {
            X11DesktopPicture::letInputThroughFrameOnceFramed(windowHandle());
            return;
        }
        QThread::msleep(2);
    }
}

void DashedAreaBorder::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(dashPen(look_.color, look_.lineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(borderPath(size(), look_.lineWidth, look_.cornerRadius));
}
