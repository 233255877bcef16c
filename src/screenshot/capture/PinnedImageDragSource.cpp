/*
 * Draws a hand symbol and turns a press on it into a file drag. A left press stores its position;
 * a move of at least dragDistance from there clears it and calls startDrag, and a release clears
 * it too. startDrag asks onPrepareDragURL for the file, then runs the drag between
 * onDragStateChanged(true) and onDragStateChanged(false). The picture under the pointer comes from
 * previewImage or, when that is null, from the icon of the file's type.
 */
#include "screenshot/capture/PinnedImageDragSource.h"

#include "navigation/DropShelfHook.h"
#include "ui/icons/StudioIcons.h"

#include <QIcon>
#include <QMimeDatabase>

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double horizontalInset = 5;
constexpr double verticalInset = 3;
constexpr int fallbackPreviewSide = 32;

QPixmap dragPreview(const QImage& image, const QUrl& file, qreal devicePixelRatio)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        // No picture to show: the desktop's icon for the file's type.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(file.toLocalFile(), QMimeDatabase::MatchExtension);
        const QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        return icon.pixmap(QSize(fallbackPreviewSide, fallbackPreviewSide), devicePixelRatio);
    }
    const QSize points = pinnedDragPreviewSize(image.size());
    // Scaling is done in device pixels and the ratio set afterwards: 56 points at ratio 2 become
    // 112 pixels that still show as 56. The aspect ratio is ignored because both sides are already
    // settled, including the minimum of 20.
    QPixmap preview = QPixmap::fromImage(image.scaled(points * devicePixelRatio, Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation));
    preview.setDevicePixelRatio(devicePixelRatio);
    return preview;
}

} // namespace

QSize pinnedDragPreviewSize(QSize imageSize)
{
    const int longer = std::max(imageSize.width(), imageSize.height());
    if (longer <= 0)
        return {fallbackPreviewSide, fallbackPreviewSide};
    // For 1120 × 280 pixels k is 0.05, giving 56 × 14, which the minimum raises to 56 × 20. A 40 ×
    // 30 image has k capped at 1 and keeps its size.
    const double k = std::min(56.0 / longer, 1.0);
    return {std::max(int(std::lround(imageSize.width() * k)), 20), std::max(int(std::lround(imageSize.height() * k)), 20)};
}

PinnedImageDragSource::PinnedImageDragSource(double symbolSide, QWidget* parent)
    : QWidget(parent)
    , symbolSide_(symbolSide)
{
    setObjectName(QStringLiteral("PinnedImageDragSource"));
    setCursor(Qt::OpenHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PinnedImageDragSource::setSymbolColor(const QColor& color)
{
    color_ = color;
    update();
}

void PinnedImageDragSource::setSymbolSide(double side)
{
    symbolSide_ = side;
    // The size policy is fixed to sizeHint, which depends on the side, so the layout has to be
    // told to ask again.
    updateGeometry();
    update();
}

QSize PinnedImageDragSource::sizeHint() const
{
    // Rounded up so a fractional side still fits with its insets; a side of 14 gives 24 × 20.
    return {int(std::ceil(symbolSide_ + 2 * horizontalInset)), int(std::ceil(symbolSide_ + 2 * verticalInset))};
}

void PinnedImageDragSource::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box((width() - symbolSide_) / 2.0, (height() - symbolSide_) / 2.0, symbolSide_, symbolSide_);
    StudioIcons::paint(painter, box, QStringLiteral("hand.draw.fill"), color_);
}

void PinnedImageDragSource::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so a press on the handle never moves the pin.
    if (event->button() == Qt::LeftButton)
        mouseDownPoint_ = event->position();
    event->accept();
}

void PinnedImageDragSource::mouseReleaseEvent(QMouseEvent* event)
{
    mouseDownPoint_.reset();
    event->accept();
}

void PinnedImageDragSource::mouseMoveEvent(QMouseEvent* event)
{
    if (!mouseDownPoint_)
        return;
    const QPointF delta = event->position() - *mouseDownPoint_;
    if (std::hypot(delta.x(), delta.y()) < dragDistance)
        return;
    // Cleared before the drag because exec runs an event loop: a move delivered during or after it
    // would otherwise start a second drag from the same press.
    mouseDownPoint_.reset();
    startDrag();
}

void PinnedImageDragSource::startDrag()
{
    // Without a file there is no drag, and onDragStateChanged is not called either, so its true
    // and false stay paired.
    const std::optional<QUrl> url = onPrepareDragURL ? onPrepareDragURL() : std::nullopt;
    if (!url)
        return;
    auto* data = new QMimeData;
    data->setUrls({*url});
    const QPixmap preview = dragPreview(previewImage, *url, devicePixelRatioF());

    QPointer<PinnedImageDragSource> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(preview);
    // The hot spot counts in device-independent units, so half the logical size puts the pointer
    // at the preview's middle.
    drag->setHotSpot(QPoint(int(preview.deviceIndependentSize().width() / 2),
                            int(preview.deviceIndependentSize().height() / 2)));
    if (onDragStateChanged)
        onDragStateChanged(true);
    DropShelfHook::presentForDraggedFiles({*url});
    // Blocks until the drop or the cancel. Copy is the only action offered, so the target is not
    // invited to move the file away.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    // The pin may have been closed while the drag ran.
    if (!self)
        return;
    if (onDragStateChanged)
        onDragStateChanged(false);
}
