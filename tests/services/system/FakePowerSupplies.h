#pragma once

#include "services/system/PowerSourceChangeSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>
#include <utility>

// A power-supply folder tree of the test's own: one folder per supply, one
// file per attribute, as the kernel lays them out.
class FakePowerSupplies {
public:
    QString root() const { return dir_.path(); }

    void set(const QString& supply, const std::vector<std::pair<const char*, QByteArray>>& attributes)
    {
        QDir(dir_.path()).mkpath(supply);
        for (const auto& [name, value] : attributes) {
            QFile file(dir_.filePath(supply + QLatin1Char('/') + QLatin1String(name)));
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(value + '\n');
        }
    }
    void remove(const QString& supply, const char* attribute)
    {
        QFile::remove(dir_.filePath(supply + QLatin1Char('/') + QLatin1String(attribute)));
    }
    // A discharging battery "BAT0" at the given level.
    void addBattery(int percent, const QByteArray& status = "Discharging")
    {
        set(QStringLiteral("BAT0"), {{"type", "Battery"}, {"capacity", QByteArray::number(percent)}, {"status", status}});
    }
    void setMains(bool online)
    {
        set(QStringLiteral("AC"), {{"type", "Mains"}, {"online", online ? "1" : "0"}});
    }

private:
    QTemporaryDir dir_;
};

// The test's own change source: it counts how many exist, and the test fires it.
class TestChangeSource : public PowerSourceChangeSource {
public:
    static inline int alive = 0;
    static inline TestChangeSource* last = nullptr;
    TestChangeSource() { ++alive, last = this; }
    ~TestChangeSource() override
    {
        --alive;
        if (last == this)
            last = nullptr;
    }
    void fire() { Q_EMIT powerSourceChanged(); }
    void poll() { Q_EMIT pollDue(); }
};
