#include "tools/windows/WindowSnapPreviewOverlayView.h"

#include "services/localization/LocalizationCenter.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/icons/StudioIcons.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegion>

namespace {

constexpr double symbolSize = 16, titleSize = 14, labelSpacing = 8;
constexpr double capsuleHorizontal = 14, capsuleVertical = 8;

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
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    const auto relabel = [this] {
        updateShape();
        update();
    };
    connect(&model_, &WindowSnapPreviewModel::actionChanged, this, relabel);
    connect(&LocalizationCenter::shared(), &LocalizationCenter::effectiveLanguageChanged, this, relabel);
}

WindowSnapPreviewOverlayView::~WindowSnapPreviewOverlayView() = default;

QString WindowSnapPreviewOverlayView::labelTitle() const
{
    return WindowActions::localizedTitle(model_.action(), std::nullopt);
}

QRectF WindowSnapPreviewOverlayView::labelRect(const QSizeF& size) const
{
    const double textWidth = QFontMetricsF(labelFont(titleSize)).horizontalAdvance(labelTitle());
    const double width = capsuleHorizontal * 2 + symbolSize + labelSpacing + textWidth;
    const double height = capsuleVertical * 2 + std::max(symbolSize, QFontMetricsF(labelFont(titleSize)).height());
    return QRectF((size.width() - width) / 2, (size.height() - height) / 2, width, height);
}

void WindowSnapPreviewOverlayView::resizeEvent(QResizeEvent*) { updateShape(); }

void WindowSnapPreviewOverlayView::setInset(double inset)
{
    if (inset == inset_)
        return;
    inset_ = inset;
    updateShape();
    // Cut to its shape, the window shows nothing else: only the shape is
    // drawn again, not the whole backing store cleared and sent every frame.
    if (cutToShape_ && !mask().isEmpty())
        update(mask());
    else
        update();
}

QRectF WindowSnapPreviewOverlayView::area() const
{
    const double margin = padding + inset_;
    return QRectF(rect()).adjusted(margin, margin, -margin, -margin);
}

void WindowSnapPreviewOverlayView::updateShape()
{
    if (!cutToShape_)
        return;
    const QRectF area = this->area();
    if (area.isEmpty()) {
        borderShape_ = labelShape_ = QRegion();
        clearMask();
        return;
    }
    borderShape_ = RoundedSurface::region(area, cornerRadius)
                       .subtracted(RoundedSurface::region(
                           area.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth),
                           std::max(0.0, cornerRadius - borderWidth)));
    const QRectF label = labelRect(size());
    labelShape_ = RoundedSurface::region(label, label.height() / 2);
    borderShape_ -= labelShape_;
    setMask(borderShape_ + labelShape_);
}

QColor WindowSnapPreviewOverlayView::borderColour() const
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::transparent);
    QPainter p(&pixel);
    const QColor base = palette().color(QPalette::Window);
    for (const QColor& layer : {withAlpha(base, 0.35), withAlpha(theme_.primary, 0.18), withAlpha(theme_.primary, 0.85)})
        p.fillRect(pixel.rect(), layer);
    p.end();
    return pixel.pixelColor(0, 0);
}

void WindowSnapPreviewOverlayView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF area = this->area();
    const QColor base = palette().color(QPalette::Window);
    const QRectF label = labelRect(size());
    const bool cut = cutToShape_ && !mask().isEmpty();
    if (cut) {
        // Cut to its shape, the window shows only the border and the label. The
        // border is filled as the rectangles of its shape in the colour the layers
        // give it: filling the tall rounded paths would hand their thousands of
        // scan lines to Qt's worker threads on every frame of the grow.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const QColor border = borderColour();
        for (const QRect& r : borderShape_)
            p.fillRect(r, border);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setClipRegion(labelShape_);
    }
    p.setRenderHint(QPainter::Antialiasing);
    if (cut) {
        // Under the label the tint covers every pixel.
        for (const QColor& layer : {withAlpha(base, 0.35), withAlpha(theme_.primary, 0.18)})
            p.fillRect(labelShape_.boundingRect(), layer);
    } else {
        RoundedSurface::fill(p, area, cornerRadius, {withAlpha(base, 0.35), withAlpha(theme_.primary, 0.18)});
        RoundedSurface::strokeInside(p, area, cornerRadius, withAlpha(theme_.primary, 0.85), borderWidth);
    }

    RoundedSurface::fill(p, label, label.height() / 2, {withAlpha(base, 0.9)});
    RoundedSurface::strokeInside(p, label, label.height() / 2, withAlpha(theme_.primary, 0.35), 1);
    const QColor foreground = palette().color(QPalette::WindowText);
    const QRectF symbol(label.left() + capsuleHorizontal, label.center().y() - symbolSize / 2, symbolSize, symbolSize);
    StudioIcons::paint(p, symbol, WindowActions::symbolName(model_.action()), foreground);
    p.setFont(labelFont(titleSize));
    p.setPen(foreground);
    const QRectF text(symbol.right() + labelSpacing, label.top(), label.right() - capsuleHorizontal - symbol.right()
                                                                         - labelSpacing,
                      label.height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, labelTitle());
}
