#pragma once

#include "tools/dropshelf/FileStash.h"
#include "tools/dropshelf/views/MultiFileDragSource.h"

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
