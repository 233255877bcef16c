/*
 * Posts every engine call to a private pool as a lambda and hands back its future. Because the
 * calls run in the order they were posted, an append() builds on the begin() before it, and
 * compose() or totalHeight() reports the state left by the calls queued ahead, without a lock.
 */
#include "screenshot/scrolling/ScrollingStitchWorker.h"

#include <QtConcurrent/QtConcurrentRun>

ScrollingStitchWorker::ScrollingStitchWorker(ScrollingStitchConfig config)
    : engine_(std::make_unique<ScrollingStitchEngine>(config))
{
    queue_.setMaxThreadCount(1);
    queue_.setObjectName(QStringLiteral("ScrollingStitchWorker"));
}

ScrollingStitchWorker::~ScrollingStitchWorker()
{
    queue_.waitForDone();
}

QFuture<std::optional<ScrollingStitchUpdate>> ScrollingStitchWorker::begin(QImage firstFrame)
{
    // The lambda holds its own QImage, so the caller may drop the frame while the call waits.
    return QtConcurrent::run(&queue_, [engine = engine_.get(), frame = std::move(firstFrame)] { return engine->begin(frame); });
}

QFuture<ScrollingStitchUpdate> ScrollingStitchWorker::append(QImage frame)
{
    return QtConcurrent::run(&queue_, [engine = engine_.get(), frame = std::move(frame)] { return engine->append(frame); });
}

QFuture<std::optional<QImage>> ScrollingStitchWorker::compose(std::optional<int> maxHeight)
{
    return QtConcurrent::run(&queue_, [engine = engine_.get(), maxHeight] { return engine->compose(maxHeight); });
}

QFuture<void> ScrollingStitchWorker::reset()
{
    return QtConcurrent::run(&queue_, [engine = engine_.get()] { engine->reset(); });
}

QFuture<int> ScrollingStitchWorker::totalHeight()
{
    return QtConcurrent::run(&queue_, [engine = engine_.get()] { return engine->totalHeight(); });
}
