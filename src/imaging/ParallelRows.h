#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Runs work(begin, end) over [0, count) in chunks, on the calling thread and on
// whatever threads of the global pool are free right now. The caller always
// takes part and never waits on queued work, so it is safe to call from a pool
// thread even when the pool is busy. This is how Qt's own image code uses that
// pool: short slices that never queue, so a conversion waiting there is held
// up by one slice at most.
void parallelRows(int count, int minimumChunk, const std::function<void(int begin, int end)>& work);

// Runs work(row) for each row of [0, count) on the caller and on up to
// maxThreads - 1 free threads of the pool, handing the rows out one at a time
// and in order. A row's work may wait for rows before it: each of those has
// already gone to a thread that is running. When a row's work returns false
// (it waited long for a row before it, whose thread had lost its core to a
// busy machine) the other threads stop taking rows and the caller makes the
// rest alone.
void parallelRowsInOrder(int count, int maxThreads, const std::function<bool(int row)>& work);

// Work begun now on a free thread of the global pool, if there is one, and
// done by the caller itself if no thread has begun it when the result is
// wanted. Like parallelRows it never waits on queued work. The work may refer
// to the caller's locals: the result is always taken before the object goes.
template <typename T>
class RunAhead {
public:
    explicit RunAhead(std::function<T()> work) : state_(std::make_shared<State>())
    {
        state_->work = std::move(work);
        QThreadPool::globalInstance()->tryStart([state = state_] { state->runUnlessBegun(); });
    }
    ~RunAhead()
    {
        if (!taken_)
            (void)take();
    }
    RunAhead(const RunAhead&) = delete;
    RunAhead& operator=(const RunAhead&) = delete;

    T take()
    {
        taken_ = true;
        if (!state_->runUnlessBegun())
            state_->done.acquire();
        return std::move(*state_->result);
    }

private:
    struct State {
        std::function<T()> work;
        std::atomic_bool begun{false};
        std::optional<T> result;
        QSemaphore done;

        bool runUnlessBegun()
        {
            if (begun.exchange(true))
                return false;
            result = work();
            done.release();
            return true;
        }
    };
    std::shared_ptr<State> state_;
    bool taken_ = false;
};
