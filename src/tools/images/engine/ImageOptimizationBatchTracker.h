#pragma once

#include "tools/images/engine/ImageOptimization.h"
#include "tools/metadata/MetadataCategory.h"

#include <QList>
#include <QUrl>

#include <mutex>

// Totals of one optimisation batch, filled by its per-file tasks on any thread
// and read once the batch has ended.
class ImageOptimizationBatchTracker {
public:
    struct Totals {
        int alreadyOptimalCount = 0;
        int optimizedCount = 0;
        qint64 totalSavedBytes = 0;
        // In recording order.
        QList<QUrl> createdURLs;
        // In declaration order.
        QList<MetadataCategory> removedCategories;
    };

    // A file that was already optimal counts only as such: its bytes, categories
    // and URL are not recorded. Any thread.
    void record(const ImageOptimization::Result& result);
    // A copy taken under the lock. Any thread.
    Totals totals() const;

private:
    mutable std::mutex lock_;
    int alreadyOptimalCount_ = 0;
    int optimizedCount_ = 0;
    // A file that came out larger saves 0, never a negative amount.
    qint64 totalSavedBytes_ = 0;
    QList<QUrl> createdURLs_;
    MetadataCategorySet removedCategorySet_;
};
