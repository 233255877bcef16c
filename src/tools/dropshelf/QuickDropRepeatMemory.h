#pragma once

#include "tools/dropshelf/QuickDropPresetRecord.h"

#include <QHash>
#include <QString>

#include <optional>

class SettingsStore;

// The last quick action run per file category, offered again as the first tile
// of the next drag of such files. Read from the settings once; every change is
// written through at once. GUI thread.
class QuickDropRepeatMemory {
public:
    static inline const QString defaultStorageKey = QStringLiteral("brimora.quickDrop.repeatMemory");

    // A stored value that does not decode whole (damaged JSON, an unknown kind
    // or category, a missing key) starts the memory empty and stays stored
    // until the next remember().
    QuickDropRepeatMemory(SettingsStore& defaults, QString storageKey = defaultStorageKey);

    // Replaces the record of the record's category and saves.
    void remember(const QuickDropPresetRecord& record);
    void save();
    // pdfMerge only for more than one file.
    std::optional<QuickDropPresetRecord> preset(QuickDropFileCategory category, int fileCount) const;

    // Keyed by the category's raw value.
    const QHash<QString, QuickDropPresetRecord>& cache() const { return cache_; }

private:
    SettingsStore& defaults_;
    QString storageKey_;
    QHash<QString, QuickDropPresetRecord> cache_;
};
