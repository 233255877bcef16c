/*
 * Shows one history picture, or a tinted frame with a photo symbol while there is none. Nothing is
 * decoded until load is called; it runs the store's thumbnail decode in the background, and the
 * result is kept and painted on the GUI thread. Colors only affect the placeholder.
 */
#include "screenshot/capture/CaptureHistoryThumbnailView.h"

#include "screenshot/capture/CaptureHistoryStore.h"
#include "services/futures/WaitingWork.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/icons/StudioIcons.h"

#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>

CaptureHistoryThumbnailView::CaptureHistoryThumbnailView(QString path, QWidget* parent)
    : QWidget(parent), path_(std::move(path)), primary_(Qt::black), secondary_(Qt::gray)
{
    setCursor(Qt::PointingHandCursor);
}

CaptureHistoryThumbnailView::~CaptureHistoryThumbnailView() = default;

void CaptureHistoryThumbnailView::load()
{
    // A failed decode also sets loaded_, so a file that could not be read is not tried again by
    // this view.
    if (loading_ || loaded_)
        return;
    loading_ = true;
    // The watcher goes with the view, so a result for a view that has gone is dropped.
    auto* watcher = new QFutureWatcher<QImage>(this);
    // Connected before the future is set, so a decode that ends quickly is still noticed.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        loading_ = false;
        loaded_ = true;
        thumbnail_ = watcher->result();
        // Deferred because the watcher is still emitting the signal that runs this lambda.
        watcher->deleteLater();
        update();
    });
    watcher->setFuture(runComputing(&CaptureHistoryStore::thumbnail, path_, int(maxPixelSize)));
}

void CaptureHistoryThumbnailView::setColors(const QColor& primary, const QColor& secondary)
{
    primary_ = primary;
    secondary_ = secondary;
    update();
}

void CaptureHistoryThumbnailView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    if (!thumbnail_.isNull()) {
        // Filled: the picture covers the frame and the clip crops the rest.
        const QSizeF scaled = QSizeF(thumbnail_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // One offset is zero or both are, the other negative: a 360x180 picture in a 100x100 view
        // scales to 200x100 and starts at x = -50, losing 50 on each side.
        const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.drawImage(target, thumbnail_);
        return;
    }
    painter.fillRect(rect(), withAlpha(primary_, 0.05));
    const double side = 22;
    StudioIcons::paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                       QStringLiteral("photo"), secondary_);
}

void CaptureHistoryThumbnailView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the view does not count, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}
