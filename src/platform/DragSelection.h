#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QMimeData;

// The desktop's drag clipboard as the drop shelf and the window snapping see
// it: a change count that moves whenever a drag of content (files, text, an
// image) begins, the left button's state, and what a drag still in the air
// offers. GUI thread.
class DragSelection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual qint64 changeCount() = 0;
    // After a round trip, so that a drag we have just started is counted.
    virtual qint64 settledChangeCount() { return changeCount(); }
    virtual bool isLeftButtonPressed() = 0;
    // Reads what the drag in progress offers, bounded in time and size, and
    // calls deliver on the GUI thread while receiver lives: with the content,
    // or with empty data when the drag offered nothing readable. Only local
    // file URIs are kept of a text/uri-list.
    virtual void readContents(QObject* receiver, std::function<void(std::shared_ptr<QMimeData>)> deliver) = 0;

    // The X11 drag selection of DISPLAY, else one that never changes. Made on first use.
    static DragSelection& shared();

Q_SIGNALS:
    // The change count moved (a drag of content began), where the window
    // system tells; elsewhere the count is only read.
    void changed();
};

// Where there is no display: nothing is ever dragged.
class StillDragSelection final : public DragSelection {
public:
    qint64 changeCount() override { return 0; }
    bool isLeftButtonPressed() override { return false; }
    void readContents(QObject* receiver, std::function<void(std::shared_ptr<QMimeData>)> deliver) override;
};
