#pragma once

#include "video/converter/CompressionPlan.h"
#include "video/converter/VideoToGIFOperation.h"
#include "video/converter/pages/VideoToolView.h"

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

class Job;
class LocalizationCenter;

// The runs of the Compress, Extract Audio, Quick Trim and GIF tabs, each over
// the store's settings as they are when the button is pressed, and the rules
// their cards show before a run.

// The first file's facts once it was inspected and could be opened; null while
// nothing is inspected, and for a file that could not be opened (its facts are
// placeholders then).
const VideoFileMetadata* inspectedFacts(const VideoInputQueue& queue);
// The inspected file's length; none while nothing (openable) is inspected.
std::optional<double> inspectedDuration(const VideoInputQueue& queue);

// A target-size preset: its size in MB and its looked-up label.
struct CompressPreset {
    int megabytes = 0;
    QString label;
};
const QList<CompressPreset>& compressPresets();
// A preset is chosen while the target is less than half a megabyte from it.
bool isCompressPresetSelected(double targetMegabytes, int presetMegabytes);
// Whole megabytes as the tab shows them: halves away from zero.
qint64 roundedMegabytes(double targetMegabytes);
// The plan the Compress tab shows for the inspected file: never a height override,
// and no higher than the file's own size, as the run plans it.
CompressionPlan inspectedCompressionPlan(const VideoTargetCompressOperation& operation,
                                         const VideoFileMetadata& metadata);
// The preset is larger than the inspected file (of known size): compressing to it
// would keep the file's own rate.
bool isCompressPresetLargerThanFile(int presetMegabytes, const VideoFileMetadata& metadata);
QString compressionPlanText(const CompressionPlan& plan, const LocalizationCenter& l10n);

// What the GIF tab expects of the inspected video's clip.
struct GIFEstimate {
    QSize size;
    double fps = 0;
    qint64 byteCount = 0;
    friend bool operator==(const GIFEstimate&, const GIFEstimate&) = default;
};
// Bytes of a GIF: 0.22 a pixel a frame, at least 16,384.
qint64 estimatedGIFByteCount(int width, int height, double fps, double duration);
// The frame size of the export, fps within 4…24 lowered so 360 frames cover the
// clip (never below 0.5), and the bytes those give.
GIFEstimate estimateGIF(VideoGIFWidth width, int fps, const QSizeF& source, double clipLength);
QString gifEstimateText(const GIFEstimate& estimate, const LocalizationCenter& l10n);
// The export the GIF run hands every item: the stored range only when trimming
// one file; otherwise each video whole.
VideoToGIFOperation gifOperation(const VideoConverterStore& store);

// The trim the Quick Trim run hands its one item.
VideoTrimOperation quickTrimOperation(const VideoConverterStore& store);

VideoToolView::Submitted startCompression(const VideoToolView::RunContext& run);
Job* startAudioExtraction(const VideoToolView::RunContext& run);
// Trims the first queued file only; nothing without one.
VideoToolView::Submitted startQuickTrim(const VideoToolView::RunContext& run);
Job* startGIFExport(const VideoToolView::RunContext& run);
