#include "imaging/ParallelRows.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace {

struct SharedChunks {
    std::atomic<int> next{0};
    int count = 0;
    int chunk = 1;
    const std::function<void(int, int)>* work = nullptr;

    void drain()
    {
        for (;;) {
            const int begin = next.fetch_add(chunk, std::memory_order_relaxed);
            if (begin >= count)
                return;
            (*work)(begin, std::min(begin + chunk, count));
        }
    }
};

} // namespace

void parallelRows(int count, int minimumChunk, const std::function<void(int begin, int end)>& work)
{
    if (count <= 0)
        return;
    const int threads = std::max(1, QThread::idealThreadCount());
    const int chunk = std::max({1, minimumChunk, count / (threads * 4)});
    if (threads == 1 || count <= chunk) {
        work(0, count);
        return;
    }
    SharedChunks chunks;
    chunks.count = count;
    chunks.chunk = chunk;
    chunks.work = &work;

    QSemaphore finished;
    int helpers = 0;
    const int wanted = std::min(threads - 1, (count + chunk - 1) / chunk - 1);
    for (int i = 0; i < wanted; ++i) {
        // tryStart never queues: a helper either runs now or not at all.
        const bool started = QThreadPool::globalInstance()->tryStart([&chunks, &finished] {
            chunks.drain();
            finished.release();
        });
        if (!started)
            break;
        ++helpers;
    }
    chunks.drain();
    finished.acquire(helpers);
}
