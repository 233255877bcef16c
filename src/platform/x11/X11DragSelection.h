#pragma once

#include "platform/DragSelection.h"

#include <memory>

class QThreadPool;
class X11SelectionOwnerCounter;

// The drag clipboard on X11: every XDND source takes XdndSelection as its
// drag starts, so the owner changes of that selection are the change count.
class X11DragSelection final : public DragSelection {
    Q_OBJECT
public:
    // None without a display or XFixes.
    static std::unique_ptr<X11DragSelection> create();
    ~X11DragSelection() override;

    qint64 changeCount() override;
    qint64 settledChangeCount() override;
    bool isLeftButtonPressed() override;
    void readContents(QObject* receiver, std::function<void(std::shared_ptr<QMimeData>)> deliver) override;

private:
    explicit X11DragSelection(std::unique_ptr<X11SelectionOwnerCounter> counter);

    std::unique_ptr<X11SelectionOwnerCounter> counter_;
    std::unique_ptr<QThreadPool> readers_;
};

// The local files of a text/uri-list, as a text/uri-list again: only file URIs
// without a host (or "localhost") whose percent escapes are all well formed.
QByteArray localFileURIList(const QByteArray& uriList);
