#pragma once

#include "tools/dropshelf/FileStash.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QScrollArea;
class ScreenDropShelfController;
class StudioButton;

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

// The stash stage: the held files to drag out (all or one), remove or clear,
// and the batch actions for their mix. Rebuilt from the controller whenever the
// stash changes; it keeps no state of its own.
class DropShelfStashView : public QWidget {
    Q_OBJECT
public:
    explicit DropShelfStashView(ScreenDropShelfController& controller, QWidget* parent = nullptr);

    StudioButton* hideButton() const { return hide_; }
    StudioButton* clearButton() const { return clear_; }
    MultiFileDragSource* dragAllSource() const { return dragAll_; }
    QList<MultiFileDragSource*> rowSources() const { return rowSources_; }
    QList<QAbstractButton*> removeButtons() const { return removeButtons_; }
    // The batch buttons by the action's raw value, in order.
    const QList<std::pair<QString, StudioButton*>>& batchButtons() const { return batchButtons_; }
    QScrollArea* fileList() const { return list_; }

private:
    void rebuild();
    QWidget* header(double scale);
    QWidget* dragAllRow(const QList<QUrl>& urls, double scale);
    QWidget* fileRow(const QUrl& url, double scale);
    MultiFileDragSource* dragSource(const QList<QUrl>& urls, QWidget* over);

    QPointer<ScreenDropShelfController> controller_;
    QPointer<QWidget> content_;
    StudioButton* hide_ = nullptr;
    StudioButton* clear_ = nullptr;
    MultiFileDragSource* dragAll_ = nullptr;
    QList<MultiFileDragSource*> rowSources_;
    QList<QAbstractButton*> removeButtons_;
    QList<std::pair<QString, StudioButton*>> batchButtons_;
    QScrollArea* list_ = nullptr;
};
