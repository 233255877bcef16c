/*
 * Adds up the results of a batch under one mutex, so tasks may record while another thread reads a
 * consistent snapshot.
 */
#include "tools/images/engine/ImageOptimizationBatchTracker.h"

#include <algorithm>

void ImageOptimizationBatchTracker::record(const ImageOptimization::Result& result)
{
    const std::lock_guard guard(lock_);
    if (result.alreadyOptimal) {
        ++alreadyOptimalCount_;
        return;
    }
    ++optimizedCount_;
    // Growing from 100 to 120 bytes adds 0 here, so one file cannot reduce what others saved.
    totalSavedBytes_ += std::max<qint64>(0, result.originalBytes - result.optimizedBytes);
    for (const MetadataCategory category : result.removedMetadata.categories)
        removedCategorySet_.insert(category);
    if (result.artifact.url)
        createdURLs_.append(*result.artifact.url);
}

ImageOptimizationBatchTracker::Totals ImageOptimizationBatchTracker::totals() const
{
    const std::lock_guard guard(lock_);
    // The set has no recording order to offer, so orderedCategories() arranges it.
    return {alreadyOptimalCount_, optimizedCount_, totalSavedBytes_, createdURLs_,
            orderedCategories(removedCategorySet_)};
}
