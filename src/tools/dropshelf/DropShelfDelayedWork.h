#pragma once

#include <QObject>

#include <functional>

// Work that runs once after a delay unless it is cancelled or armed anew first.
// The context given to arm() must own it, so no run outlives it.
class DropShelfDelayedWork {
public:
    // Runs work once the clock has moved on by the seconds given.
    using After = std::function<void(double seconds, QObject* context, std::function<void()> work)>;

    void arm(const After& after, QObject* context, double seconds, std::function<void()> run)
    {
        cancel();
        armed_ = true;
        after(seconds, context, [this, generation = generation_, run = std::move(run)] {
            if (generation_ != generation)
                return;
            armed_ = false;
            run();
        });
    }
    void cancel()
    {
        ++generation_;
        armed_ = false;
    }
    bool isArmed() const { return armed_; }

private:
    quint64 generation_ = 0;
    bool armed_ = false;
};
