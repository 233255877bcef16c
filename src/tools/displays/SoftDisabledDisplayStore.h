#pragma once

#include "tools/displays/DisplayModels.h"

#include <QObject>
#include <QSet>

#include <vector>

class SettingsStore;

// The displays switched off in software, kept in the settings so a display
// Brimora turned off can be turned on again after a restart.
class SoftDisabledDisplayStore : public QObject {
    Q_OBJECT
public:
    // Reads the stored records; data that does not decode is no record.
    explicit SoftDisabledDisplayStore(SettingsStore& settings, QObject* parent = nullptr);

    const std::vector<SoftDisabledDisplayRecord>& softDisabledDisplays() const { return softDisabledDisplays_; }
    void setSoftDisabledDisplays(std::vector<SoftDisabledDisplayRecord> records);
    void saveSoftDisabledRecords();
    // Drops the records of `ids` and stores the rest.
    void removeRecords(const QSet<quint32>& ids);

Q_SIGNALS:
    void softDisabledDisplaysChanged();

private:
    std::vector<SoftDisabledDisplayRecord> loadSoftDisabledRecords() const;

    SettingsStore& settings_;
    std::vector<SoftDisabledDisplayRecord> softDisabledDisplays_;
};
