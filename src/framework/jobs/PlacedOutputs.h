#pragma once

#include <QStringList>

#include <mutex>

// The files one piece of work has put in place for the user, so that the engine
// can take them back when their result is not accepted (the job was cancelled
// meanwhile, or the item failed after writing part of its outputs).
class PlacedOutputs {
public:
    void record(const QString& path);
    QStringList paths() const;
    // Removes every recorded file that is still a regular file; returns how many went.
    int removeAll();

private:
    mutable std::mutex lock_;
    QStringList paths_;
};
