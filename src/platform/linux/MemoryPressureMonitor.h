#pragma once

#include "platform/linux/MemoryPressureSource.h"

#include <QObject>
#include <QString>
#include <QTimer>

// Memory pressure read from <procRoot>/pressure/memory and <procRoot>/meminfo,
// polled on a timer. A kernel without pressure stall information leaves the
// first file out; the available-memory share alone then decides.
class MemoryPressureMonitor : public QObject, public MemoryPressureSource {
    Q_OBJECT
public:
    explicit MemoryPressureMonitor(QString procRoot = QStringLiteral("/proc"), int intervalMs = 3000,
                                   QObject* parent = nullptr);

    void start(Handler handler) override;
    // Reads the files once; calls the handler when the level rose since the last read.
    void poll();
    MemoryPressureLevel level() const { return level_; }

private:
    QString procRoot_;
    QTimer timer_;
    Handler handler_;
    MemoryPressureLevel level_ = MemoryPressureLevel::normal;
};
