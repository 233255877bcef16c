#pragma once

#include "framework/jobs/Artifact.h"
#include "tools/metadata/MetadataAuditReport.h"

#include <QList>
#include <QUrl>

#include <mutex>

// The outcome of cleaning one file.
struct MetadataCleanResult {
    // The cleaned output, or the input itself when nothing was written.
    Artifact artifact;
    // What the input carried.
    MetadataAuditReport audit;
    // Nothing to remove, nothing written.
    bool alreadyClean = false;
    qint64 originalBytes = 0;
    // Equal to originalBytes when nothing was written.
    qint64 cleanedBytes = 0;

    friend bool operator==(const MetadataCleanResult&, const MetadataCleanResult&) = default;
};

size_t qHash(const MetadataCleanResult& result, size_t seed = 0);

// Totals of one batch whose files several tasks clean, convert or optimise at once. Created
// by whatever starts the batch, shared by its per-file tasks, read when it ends.
class MetadataCleanBatchTracker {
public:
    struct Totals {
        int cleanedCount = 0;
        int alreadyCleanCount = 0;
        // In declaration order.
        QList<MetadataCategory> categories;
        int totalItemsRemoved = 0;
        qint64 totalSavedBytes = 0;
        QList<QUrl> createdURLs;
    };

    // Any thread.
    void record(const MetadataCleanResult& result);
    // An output that a conversion wrote without its input's metadata. Any thread.
    void recordCleaned(const QList<MetadataCategory>& categories, int itemCount, qint64 savedBytes,
                       const std::optional<QUrl>& outputURL);
    // A copy taken under the lock. Any thread.
    Totals totals() const;

private:
    void addCleaned(const QList<MetadataCategory>& categories, int itemCount, qint64 savedBytes,
                    const std::optional<QUrl>& outputURL);

    mutable std::mutex lock_;
    int cleanedCount_ = 0;
    int alreadyCleanCount_ = 0;
    MetadataCategorySet categorySet_;
    int totalItemsRemoved_ = 0;
    // Only ever grows: an output larger than its input saves 0, not a negative amount.
    qint64 totalSavedBytes_ = 0;
    QList<QUrl> createdURLs_;
};
