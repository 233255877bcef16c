#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

// A region that drags its files out of Brimora: pressing it and moving 4 points
// starts one drag of every URL (text/uri-list), offering a copy. onDragStart runs
// just before the drag, onDragEnd once it has ended, dropped or cancelled, even
// when this region went away meanwhile.
class MultiFileDragSource : public QWidget {
    Q_OBJECT
public:
    explicit MultiFileDragSource(QWidget* parent = nullptr);

    QList<QUrl> urls;
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;

    // Up to four file icons, each next one 5 points further right and down, at most twice.
    static QPixmap dragImage(const QList<QUrl>& urls, qreal devicePixelRatio);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startDrag();

    std::optional<QPointF> mouseDownPoint_;
};

// The icon of a file's type, cached per type.
QIcon stashFileIcon(const QString& path);
