#pragma once

#include "platform/DdcBus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <vector>

// A monitor answering DDC/CI as the bus carries it: get requests are answered
// on the next 12-byte read, set requests change its values. It logs every
// frame written to it with the time it arrived.
class SimulatedDdcMonitor {
public:
    struct Frame {
        QByteArray bytes;
        std::chrono::steady_clock::time_point at;
    };
    // VCP code → (current, maximum); codes absent here are not answered.
    std::map<quint8, std::pair<quint16, quint16>> values;
    // Replies to spoil, in order, before answering properly again.
    std::vector<std::function<void(QByteArray&)>> spoilers;
    // Set requests the bus refuses (a monitor that went to sleep, a cable pulled).
    std::atomic<bool> refuseSets = false;

    std::vector<Frame> frames() const
    {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    // The set requests written, as hex strings ("51 84 03 10 00 1e b6").
    std::vector<QByteArray> setFrames() const
    {
        std::vector<QByteArray> result;
        for (const auto& frame : frames()) {
            if (frame.bytes.size() == 7)
                result.push_back(frame.bytes.toHex(' '));
        }
        return result;
    }
    std::vector<QByteArray> getFrames() const
    {
        std::vector<QByteArray> result;
        for (const auto& frame : frames()) {
            if (frame.bytes.size() == 5)
                result.push_back(frame.bytes.toHex(' '));
        }
        return result;
    }
    quint16 current(quint8 vcp) const
    {
        std::lock_guard lock(mutex_);
        auto it = values.find(vcp);
        return it == values.end() ? 0 : it->second.first;
    }

    // A well-formed 12-byte reply to a get request.
    static QByteArray replyFrame(quint8 vcp, quint16 maximum, quint16 current)
    {
        QByteArray r(12, '\0');
        const quint8 bytes[] = {0x6E, 0x88, 0x02, 0x00, vcp, 0x00, quint8(maximum >> 8), quint8(maximum),
                                quint8(current >> 8), quint8(current)};
        quint8 check = 0x50;
        for (int i = 0; i < 10; ++i) {
            r[i] = char(bytes[i]);
            check ^= bytes[i];
        }
        r[10] = char(check);
        return r;
    }

    class Bus : public DdcBus {
    public:
        explicit Bus(SimulatedDdcMonitor& monitor) : monitor_(monitor) {}
        bool write(const QByteArray& bytes) override { return monitor_.receive(bytes); }
        std::optional<QByteArray> read(int length) override { return monitor_.reply(length); }

    private:
        SimulatedDdcMonitor& monitor_;
    };

private:
    bool receive(const QByteArray& bytes)
    {
        std::lock_guard lock(mutex_);
        frames_.push_back({bytes, std::chrono::steady_clock::now()});
        quint8 check = 0x6E;
        for (char c : bytes)
            check ^= quint8(c);
        if (check != 0) // the checksum byte makes the XOR over 0x6E and the frame 0
            return false;
        if (bytes.size() == 7 && refuseSets)
            return false;
        pending_.reset();
        if (bytes.size() == 5 && quint8(bytes[1]) == 0x82 && bytes[2] == 0x01) {
            pending_ = quint8(bytes[3]);
        } else if (bytes.size() == 7 && quint8(bytes[1]) == 0x84 && bytes[2] == 0x03) {
            auto it = values.find(quint8(bytes[3]));
            if (it != values.end())
                it->second.first = quint16(quint8(bytes[4]) << 8 | quint8(bytes[5]));
        }
        return true;
    }
    std::optional<QByteArray> reply(int length)
    {
        std::lock_guard lock(mutex_);
        if (!pending_ || length != 12)
            return std::nullopt;
        const quint8 vcp = *pending_;
        pending_.reset();
        auto it = values.find(vcp);
        if (it == values.end())
            return std::nullopt;
        const auto [current, maximum] = it->second;
        QByteArray r = replyFrame(vcp, maximum, current);
        if (!spoilers.empty()) {
            spoilers.front()(r);
            spoilers.erase(spoilers.begin());
        }
        return r;
    }

    mutable std::mutex mutex_;
    std::vector<Frame> frames_;
    std::optional<quint8> pending_;
};

// A DRM root with connectors, each on a bus served by a simulated monitor.
class FakeDrmTree {
public:
    QTemporaryDir dir;
    std::map<int, SimulatedDdcMonitor*> monitors;
    std::set<int> refused;

    QString root() const { return dir.path(); }
    void addConnector(const QString& name, int bus, const QByteArray& edid, const QByteArray& status = "connected")
    {
        QDir(dir.path()).mkpath(name);
        QDir(dir.path()).mkpath(QStringLiteral("i2c-%1").arg(bus));
        write(name + QStringLiteral("/status"), status + "\n");
        write(name + QStringLiteral("/edid"), edid);
        QFile::link(QStringLiteral("../i2c-%1").arg(bus), dir.filePath(name + QStringLiteral("/ddc")));
    }
    DdcBusOpener opener()
    {
        return [this](int bus) -> std::unique_ptr<DdcBus> {
            auto it = monitors.find(bus);
            if (it == monitors.end() || refused.contains(bus))
                return nullptr;
            return std::make_unique<SimulatedDdcMonitor::Bus>(*it->second);
        };
    }

private:
    void write(const QString& path, const QByteArray& data)
    {
        QFile file(dir.filePath(path));
        file.open(QIODevice::WriteOnly);
        file.write(data);
    }
};
