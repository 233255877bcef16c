#pragma once

#include <QHash>
#include <QHashFunctions>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A process: its pid and when it started, so a reused pid is another process.
struct ProcessIdentity {
    qint32 pid = 0;
    qint64 startTimeSec = 0;
    qint32 startTimeUsec = 0;
    friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
};
size_t qHash(const ProcessIdentity& identity, size_t seed = 0);

struct ProcessTableEntry {
    ProcessIdentity identity;
    qint32 ppid = 0;
};

// One read of the process table.
struct ProcessTable {
    std::vector<ProcessTableEntry> entries; // in the order the folder lists them; pids above 0
    QHash<qint32, qint32> parentByPID;
    QHash<qint32, ProcessIdentity> identityByPID;
    // Wall-clock seconds taken right after the read.
    qint64 capturedAt = 0;
};

// The one reusable buffer every process-table read of the program goes
// through, read from a /proc folder (another root for tests). Reads are
// serialised by its lock, which the memory purge also takes to free the storage.
class ProcessTableScratchBuffer {
public:
    enum class Scope { currentUser, allProcesses };
    using WallClock = std::function<qint64()>;

    explicit ProcessTableScratchBuffer(QString procRoot = QStringLiteral("/proc"), WallClock wallClock = {});
    ~ProcessTableScratchBuffer();
    static ProcessTableScratchBuffer& shared();

    // currentUser: the processes whose /proc folder belongs to our real user id.
    // None when the folder or the boot time cannot be read.
    std::optional<ProcessTable> readTable(Scope scope);
    void freeStorage();
    qsizetype byteCapacity() const;
    const QString& procRoot() const { return procRoot_; }

private:
    const QString procRoot_;
    WallClock wallClock_;
    mutable QMutex lock_;
    std::unique_ptr<char[]> rawPointer_;
    qsizetype byteCapacity_ = 0;
    // Boot time, read once so a clock step changes no identity.
    std::optional<qint64> bootTime_;
};
