#pragma once

#include "screenshot/scrolling/ScrollingStitchEngine.h"

#include <QFuture>
#include <QThreadPool>

#include <memory>

// Runs one stitch engine off the GUI thread, one call at a time in call order.
// Each call returns a future; the session takes the result on its own thread
// with QFuture::then(context, …), so nothing reaches a controller that is gone.
class ScrollingStitchWorker {
public:
    explicit ScrollingStitchWorker(ScrollingStitchConfig config = {});
    // Waits for the calls already queued.
    ~ScrollingStitchWorker();

    ScrollingStitchWorker(const ScrollingStitchWorker&) = delete;
    ScrollingStitchWorker& operator=(const ScrollingStitchWorker&) = delete;

    QFuture<std::optional<ScrollingStitchUpdate>> begin(QImage firstFrame);
    QFuture<ScrollingStitchUpdate> append(QImage frame);
    QFuture<std::optional<QImage>> compose(std::optional<int> maxHeight = std::nullopt);
    QFuture<void> reset();
    QFuture<int> totalHeight();

private:
    std::unique_ptr<ScrollingStitchEngine> engine_;
    // One thread: the engine is never touched by two calls at once. Declared
    // last so it drains before the engine goes.
    QThreadPool queue_;
};
