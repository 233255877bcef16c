/*
 * Starts a copy drag of the held URLs once a left press has moved far enough. The press point is
 * the only gesture state: pressing sets it, and releasing or starting the drag clears it. The icon
 * helper below also feeds the picture shown under the pointer.
 */
#include "tools/dropshelf/views/MultiFileDragSource.h"

#include "screenshot/capture/PinnedImageDragSource.h"

#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int dragIconSide = 30;
constexpr int maximumDragIcons = 4;

// Ends an outgoing drag however the drag code is left.
struct DragEndGuard {
    std::function<void()> end;
    ~DragEndGuard()
    {
        if (end)
            end();
    }
};

} // namespace

QIcon stashFileIcon(const QString& path)
{
    // Shared by all callers and kept until the program ends; the first file of a type decides the
    // icon for the rest.
    static QHash<QString, QIcon> icons;
    const QFileInfo info(path);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    const QString key = type.name();
    if (const auto found = icons.constFind(key); found != icons.constEnd())
        return *found;
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    // Without a theme icon the system provider is asked. A path that doesn't exist gets the root
    // directory's icon, which is then cached for its type too.
    if (icon.isNull())
        icon = QFileIconProvider().icon(info.exists() ? info : QFileInfo(QStringLiteral("/")));
    icons.insert(key, icon);
    return icon;
}

MultiFileDragSource::MultiFileDragSource(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stashDragSource"));
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_NoSystemBackground);
}

QPixmap MultiFileDragSource::dragImage(const QList<QUrl>& urls, qreal devicePixelRatio)
{
    const int count = int(std::min<qsizetype>(urls.size(), maximumDragIcons));
    // One file gives a 30 square, two give 35, three or more give 40, as the step stops growing
    // after the third icon.
    const int reach = 5 * std::min(std::max(count - 1, 0), 2);
    QPixmap image(QSize(dragIconSide + reach, dragIconSide + reach) * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The first icon on top, the later ones stepping out behind it.
    for (int i = count - 1; i >= 0; --i) {
        const int offset = 5 * std::min(i, 2);
        const QPixmap icon = stashFileIcon(urls[i].toLocalFile()).pixmap(QSize(dragIconSide, dragIconSide), devicePixelRatio);
        p.drawPixmap(QRect(offset, offset, dragIconSide, dragIconSide), icon);
    }
    return image;
}

void MultiFileDragSource::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseDownPoint_ = event->position();
    event->accept();
}

void MultiFileDragSource::mouseReleaseEvent(QMouseEvent* event)
{
    mouseDownPoint_.reset();
    event->accept();
}

void MultiFileDragSource::mouseMoveEvent(QMouseEvent* event)
{
    if (urls.isEmpty() || !mouseDownPoint_)
        return;
    // Measured in a straight line from the press, so small jitters don't start a drag.
    const QPointF delta = event->position() - *mouseDownPoint_;
    if (std::hypot(delta.x(), delta.y()) < PinnedImageDragSource::dragDistance)
        return;
    // One drag per press.
    mouseDownPoint_.reset();
    startDrag();
}

void MultiFileDragSource::startDrag()
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    // The drag takes over the mime data, and Qt disposes of the drag object itself.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(dragImage(urls, devicePixelRatioF()));
    drag->setHotSpot(QPoint(dragIconSide / 2, dragIconSide / 2));
    // The region may go while the drag runs (the stash changed under it): the end still comes.
    const DragEndGuard guard{onDragEnd};
    if (onDragStart)
        onDragStart();
    // Blocks until the drag is over. The guard holds its own copy of onDragEnd, so it needs no
    // member of this widget afterwards.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
