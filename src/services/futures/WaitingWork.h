#pragma once

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

class QThreadPool;

// Qt's global pool is Qt's own: on Qt 6.4 the raster painter, the image
// converter and the smooth scaler hand it slices of their work and block the
// calling thread, often the GUI thread, until those are done. Two long jobs
// there are the whole pool on a two-core machine, and the window freezes until
// one ends. None of our work runs on it; it goes to one of these instead.

// Work that mostly waits: on a file system that may hang, the network, a
// child process or a device.
QThreadPool* waitingWorkPool();

// Short computations a view or a caller waits on: decoding, scaling or
// encoding one image, reading a file's facts.
QThreadPool* computingWorkPool();

// Long jobs, seconds to minutes: transcription, exports, conversions, text
// recognition of many pages, scans. Kept apart from the short pool so a
// thumbnail never queues behind an export.
QThreadPool* longWorkPool();

// Ends the idle threads of Qt's global pool and of these three (a busy pool
// is left as it is), and with them what each thread keeps for itself: malloc's
// per-thread cache and the arena room it alone had used, Qt's font cache of a
// thread that drew text, its stack. The aggressive purge calls it on the GUI
// thread, before the allocator gives free memory back; the next work starts
// threads anew. Never from a thread of these pools.
void endIdlePoolThreads();
// A pool of its own (an export's, a scan's, a file's writer) whose idle
// threads endIdlePoolThreads() ends too, until the pool is taken off again.
void endIdleThreadsAlsoOf(QThreadPool& pool);
// Before a pool given to endIdleThreadsAlsoOf() is destroyed.
void stopEndingIdleThreadsOf(QThreadPool& pool);

template <typename Function, typename... Args>
auto runWaiting(Function&& function, Args&&... args)
{
    return QtConcurrent::run(waitingWorkPool(), std::forward<Function>(function), std::forward<Args>(args)...);
}

template <typename Function, typename... Args>
auto runComputing(Function&& function, Args&&... args)
{
    return QtConcurrent::run(computingWorkPool(), std::forward<Function>(function), std::forward<Args>(args)...);
}

template <typename Function, typename... Args>
auto runLong(Function&& function, Args&&... args)
{
    return QtConcurrent::run(longWorkPool(), std::forward<Function>(function), std::forward<Args>(args)...);
}
