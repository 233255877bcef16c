/*
 * Paints the snap preview in one of two ways, fixed at construction. With a translucent window,
 * paintEvent() draws tint, border and label with a QPainter; cut to shape, the window's mask gives
 * the outline, its background colour fills the border, and paintEvent() merely puts a ready image
 * of the label. Both ways take their geometry from the frame, through area() and labelRect(). A
 * new action or language comes in through relabel(), a new frame through setFrame() or place(),
 * and each of them must bring the mask up to date along with the picture.
 */
#include "tools/windows/WindowSnapPreviewOverlayView.h"

#include "platform/x11/X11ServerDrawing.h"
#include "services/localization/LocalizationCenter.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/icons/StudioIcons.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace {

// A title 68 wide gives a capsule of 14 + 16 + 8 + 68 + 14 = 120; its height is 16 plus the taller
// of symbol and text.
constexpr double symbolSize = 16, titleSize = 14, labelSpacing = 8;
constexpr double capsuleHorizontal = 14, capsuleVertical = 8;
constexpr double borderOpacity = 0.85;

// Used for both measuring and drawing the title, so the text fits the width labelRect() reserved
// for it.
QFont labelFont(double pixelSize)
{
    QFont font;
    font.setPixelSize(int(pixelSize));
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

void WindowSnapPreviewModel::setAction(WindowAction action)
{
    // A drag within one zone sets the same action again; staying silent keeps the label's picture.
    if (action == action_)
        return;
    action_ = action;
    Q_EMIT actionChanged();
}

WindowSnapPreviewOverlayView::WindowSnapPreviewOverlayView(WindowSnapPreviewModel& model, const ToolTheme& theme,
                                                           bool cutToShape, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme), cutToShape_(cutToShape)
{
    setObjectName(QStringLiteral("WindowSnapPreviewOverlayView"));
    if (cutToShape_) {
        // Painted by the X server, not through a backing store.
        setAttribute(Qt::WA_PaintOnScreen);
        // Qt must not erase the window before a paint event: the background the server holds is
        // the border itself.
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    } else {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(&model_, &WindowSnapPreviewModel::actionChanged, this, &WindowSnapPreviewOverlayView::relabel);
    connect(&LocalizationCenter::shared(), &LocalizationCenter::effectiveLanguageChanged, this,
            &WindowSnapPreviewOverlayView::relabel);
}

WindowSnapPreviewOverlayView::~WindowSnapPreviewOverlayView() = default;

// Null tells Qt that no QPainter will open on this widget; in that mode paintEvent() returns
// before it would make one.
QPaintEngine* WindowSnapPreviewOverlayView::paintEngine() const
{
    return cutToShape_ ? nullptr : QWidget::paintEngine();
}

QString WindowSnapPreviewOverlayView::labelTitle() const
{
    return WindowActions::localizedTitle(model_.action(), std::nullopt);
}

void WindowSnapPreviewOverlayView::relabel()
{
    // Dropped outright, because labelImage() compares sizes alone and a new title can be exactly
    // as wide as the old one.
    labelImage_ = QImage();
    updateShape();
    update();
}

QRectF WindowSnapPreviewOverlayView::labelRect() const
{
    const QString title = labelTitle();
    // Measuring text is the costly part, so it is redone for a new title but not for a new frame.
    if (labelSize_.isEmpty() || title != measuredTitle_) {
        const QFontMetricsF metrics(labelFont(titleSize));
        measuredTitle_ = title;
        labelSize_ = QSizeF(capsuleHorizontal * 2 + symbolSize + labelSpacing + metrics.horizontalAdvance(title),
                            capsuleVertical * 2 + std::max(symbolSize, metrics.height()));
    }
    // On whole pixels, the label keeps one picture wherever it is.
    const QPointF centre = frame().center();
    // In a frame of 400 x 300 at the origin, a label of 121 x 33 starts at 139.5, 133.5, rounded
    // to 140, 134.
    return QRectF(std::round(centre.x() - labelSize_.width() / 2), std::round(centre.y() - labelSize_.height() / 2),
                  labelSize_.width(), labelSize_.height());
}

void WindowSnapPreviewOverlayView::resizeEvent(QResizeEvent*) { updateShape(); }

// The background is set here because it needs the native window, which does not exist yet in the
// constructor.
void WindowSnapPreviewOverlayView::showEvent(QShowEvent*)
{
    if (cutToShape_)
        X11ServerDrawing::fillWith(windowHandle(), borderColour());
}

void WindowSnapPreviewOverlayView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        // The label's size does not depend on the palette, so the size check in labelImage() would
        // keep the old colours. A hidden window gets its new border colour from showEvent().
        labelImage_ = QImage();
        if (cutToShape_ && isVisible())
            X11ServerDrawing::fillWith(windowHandle(), borderColour());
        update();
    }
    QWidget::changeEvent(event);
}

void WindowSnapPreviewOverlayView::setFrame(const QRectF& frame)
{
    if (frame == frame_)
        return;
    // Taken before frame_ changes, since labelRect() reads the frame. Growing from (16, 16, 368 x
    // 268) to (0, 0, 400 x 300) keeps the centre at 200, 150, so the label stays put and needs no
    // repaint.
    const QRectF label = labelRect();
    frame_ = frame;
    updateShape();
    if (!cutToShape_) {
        update();
        return;
    }
    // The server fills whatever the new shape uncovers with the border's
    // colour; only a label that moved is put again.
    if (labelRect() != label)
        update(labelShape_);
}

void WindowSnapPreviewOverlayView::place(const QRect& geometry, const QRectF& frame)
{
    const bool resized = geometry.size() != size();
    // Set before setGeometry(), whose resize event may run updateShape() at once and must find the
    // new frame. A null frame stands for the whole window at its new size.
    frame_ = frame;
    setGeometry(geometry);
    // A resize takes a new shape and a whole repaint of its own.
    if (!resized) {
        updateShape();
        update();
    }
}

QRectF WindowSnapPreviewOverlayView::area() const
{
    return frame().adjusted(padding, padding, -padding, -padding);
}

void WindowSnapPreviewOverlayView::updateShape()
{
    if (!cutToShape_)
        return;
    // On whole pixels, the shape is put together from its corners, not scanned row by row.
    const QRectF area = QRectF(this->area().toRect());
    // A frame no more than 12 wide or high is used up by the padding, as can happen while it is
    // animated.
    if (area.isEmpty()) {
        labelShape_ = QRegion();
        // Nothing to show: a shape of one pixel outside the window shows nothing.
        setMask(QRegion(-1, -1, 1, 1));
        return;
    }
    // The border is the outer shape less an inner one 2 px smaller on each side. The inner radius
    // is 14 - 2 = 12, which keeps the ring equally thick round the corners.
    const QRegion border = RoundedSurface::region(area, cornerRadius)
                               .subtracted(RoundedSurface::region(
                                   area.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth),
                                   std::max(0.0, cornerRadius - borderWidth)));
    const QRectF label = labelRect();
    labelShape_ = RoundedSurface::region(label, label.height() / 2);
    setMask(border + labelShape_);
}

// The painted rectangle, the border colour and the label's image all take their tint from here, so
// the two ways of drawing stay alike.
QList<QColor> WindowSnapPreviewOverlayView::tintLayers() const
{
    return {withAlpha(palette().color(QPalette::Window), 0.35), withAlpha(theme_.primary, 0.18)};
}

// For example, with opaque colours, a channel of 200 in the window colour and 100 in the primary
// gives 0.35 * 200 = 70, then 0.18 * 100 + 0.82 * 70 = 75.4, and under the border 0.85 * 100 +
// 0.15 * 75.4, about 96.
QColor WindowSnapPreviewOverlayView::borderColour() const
{
    // Without a compositor a translucent pixel shows as what it gives over black.
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::black);
    QPainter p(&pixel);
    QList<QColor> layers = tintLayers();
    layers.append(withAlpha(theme_.primary, borderOpacity));
    for (const QColor& layer : layers)
        p.fillRect(pixel.rect(), layer);
    p.end();
    return pixel.pixelColor(0, 0);
}

const QImage& WindowSnapPreviewOverlayView::labelImage()
{
    const QRectF label = labelRect();
    const double dpr = devicePixelRatioF();
    // In device pixels, rounded up: a label of 121 x 33 at a ratio of 1.5 takes 182 x 50. A
    // changed ratio therefore makes a new image too.
    const QSize size(int(std::ceil(label.width() * dpr)), int(std::ceil(label.height() * dpr)));
    if (labelImage_.size() != size) {
        labelImage_ = QImage(size, QImage::Format_RGB32);
        // Set before the painter opens, so that the drawing below works in the label's logical
        // coordinates.
        labelImage_.setDevicePixelRatio(dpr);
        labelImage_.fill(Qt::black);
        QPainter p(&labelImage_);
        // Under the label the tint covers every pixel.
        for (const QColor& layer : tintLayers())
            p.fillRect(QRectF(QPointF(), label.size()), layer);
        paintLabel(p, QRectF(QPointF(), label.size()));
    }
    return labelImage_;
}

void WindowSnapPreviewOverlayView::paintLabel(QPainter& p, const QRectF& label) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = palette().color(QPalette::Window);
    RoundedSurface::fill(p, label, label.height() / 2, {withAlpha(base, 0.9)});
    RoundedSurface::strokeInside(p, label, label.height() / 2, withAlpha(theme_.primary, 0.35), 1);
    const QColor foreground = palette().color(QPalette::WindowText);
    // From the left edge the symbol spans 14 to 30 and the text starts at 38. What is left for the
    // text is the label's width less 52, just the width measured for the title.
    const QRectF symbol(label.left() + capsuleHorizontal, label.center().y() - symbolSize / 2, symbolSize, symbolSize);
    StudioIcons::paint(p, symbol, WindowActions::symbolName(model_.action()), foreground);
    p.setFont(labelFont(titleSize));
    p.setPen(foreground);
    const QRectF text(symbol.right() + labelSpacing, label.top(), label.right() - capsuleHorizontal - symbol.right()
                                                                         - labelSpacing,
                      label.height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, labelTitle());
}

void WindowSnapPreviewOverlayView::paintEvent(QPaintEvent* event)
{
    if (cutToShape_) {
        // Where the border alone was uncovered the server has already filled it, so nothing is
        // sent.
        if (!labelShape_.isEmpty() && event->region().intersects(labelShape_)) {
            const QImage& image = labelImage();
            // The server counts in device pixels, hence the scaled position.
            X11ServerDrawing::putImage(windowHandle(), (labelRect().topLeft() * devicePixelRatioF()).toPoint(),
                                       image);
        }
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Bottom layer first; border and label go over the tint, the label last so that it stays
    // readable.
    for (const QColor& layer : tintLayers())
        RoundedSurface::fill(p, area(), cornerRadius, {layer});
    RoundedSurface::strokeInside(p, area(), cornerRadius, withAlpha(theme_.primary, borderOpacity), borderWidth);
    paintLabel(p, labelRect());
}
