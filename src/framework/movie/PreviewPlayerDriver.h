#pragma once

#include "framework/movie/PreviewPlayer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// The thread that plays one item of a preview player: it shows the first
// frame, then serves seeks (newest target first) and plays when asked. What
// an item is, how its frames are made and how it plays on is the subclass's.
// The player joins the thread before it goes, so it outlives every call posted here.
class PreviewPlayer::Driver {
public:
    using Steady = std::chrono::steady_clock;

    Driver(PreviewPlayer* player, quint64 generation) : player_(player), generation_(generation) {}
    virtual ~Driver() { finish(); }

    void setPlaying(bool playing)
    {
        {
            std::lock_guard lock(mutex_);
            wantPlaying_ = playing;
        }
        changed_.notify_all();
    }
    // A ticket above 0 is handed back to the player once the frame is shown.
    void seek(double target, quint64 ticket)
    {
        {
            std::lock_guard lock(mutex_);
            seekTarget_ = target;
            seekTicket_ = std::max(seekTicket_, ticket);
        }
        changed_.notify_all();
    }

protected:
    // Starts the thread; subclasses call it last in their constructor and
    // finish() first in their destructor, so the thread never sees half an object.
    void start()
    {
        thread_ = std::thread([this] { run(); });
    }
    void finish()
    {
        if (!thread_.joinable())
            return;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    // Opens the item and tells the player how it went; false ends the thread.
    virtual bool prepare() = 0;
    virtual void showFrameAt(double target) = 0;
    // Plays until interrupted or at the end (setting atEnd_).
    virtual void playOn() = 0;

    // Stopped, asked to seek or to pause.
    bool interrupted()
    {
        std::lock_guard lock(mutex_);
        return stop_ || seekTarget_ || !wantPlaying_;
    }
    // Waits until the time or an interruption; true when interrupted.
    bool waitUntil(Steady::time_point until)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_until(lock, until, [this] { return stop_ || seekTarget_ || !wantPlaying_; });
    }

    template <typename Apply>
    void post(Apply apply)
    {
        QMetaObject::invokeMethod(
            player_,
            [player = player_, generation = generation_, apply = std::move(apply)] {
                if (player->generation_ == generation)
                    apply(*player);
            },
            Qt::QueuedConnection);
    }
    void postLoaded(double duration)
    {
        post([duration](PreviewPlayer& p) {
            p.duration_ = duration;
            p.loaded_ = true;
            Q_EMIT p.loaded();
        });
    }
    void postFrame(const QImage& image, double at)
    {
        post([image, at](PreviewPlayer& p) { p.receiveFrameNow(image, at); });
    }
    void postEnd(double at)
    {
        post([at](PreviewPlayer& p) { p.reachEnd(at); });
    }

    bool atEnd_ = false;

private:
    void run()
    {
        if (!prepare())
            return;
        showFrameAt(0);
        while (true) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || seekTarget_ || (wantPlaying_ && !atEnd_); });
            if (stop_)
                return;
            if (seekTarget_) {
                const double target = *seekTarget_;
                const quint64 ticket = std::exchange(seekTicket_, 0);
                seekTarget_.reset();
                lock.unlock();
                showFrameAt(target);
                if (ticket != 0)
                    post([ticket](PreviewPlayer& p) { p.finishSeeks(ticket, true); });
                continue;
            }
            lock.unlock();
            playOn();
        }
    }

    PreviewPlayer* const player_;
    const quint64 generation_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool wantPlaying_ = false;
    std::optional<double> seekTarget_;
    quint64 seekTicket_ = 0;
    std::thread thread_;
};
