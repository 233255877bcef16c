#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"
#include "imaging/ImageFailures.h"
#include "tools/metadata/MetadataAuditReport.h"
#include "tools/metadata/MetadataCleanBatchTracker.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>

// Makes one image file smaller by encoding it again as PNG or JPEG (the
// smallest of every variant), or only strips its metadata. A smaller copy is
// written beside the job's other outputs as "<base>-optimized.<ext>" only when
// the saving is worth it; the input is never changed.
struct ImageOptimization {
    enum class Mode { losslessPNG, smallerJPEG, stripMetadataOnly };

    struct Result {
        // The written file, or the input itself when nothing was written.
        Artifact artifact;
        // 0 when the file system gave no size.
        qint64 originalBytes = 0;
        // Equal to originalBytes when nothing was written.
        qint64 optimizedBytes = 0;
        // Nothing written because no worthwhile saving was possible.
        bool alreadyOptimal = false;
        // The audit made before encoding when metadata was removed; empty otherwise.
        MetadataAuditReport removedMetadata;

        // As a batch's totals count it: an already optimal file as an already clean one.
        MetadataCleanResult batchRecord() const
        {
            return {artifact, removedMetadata, alreadyOptimal, originalBytes, optimizedBytes};
        }

        friend bool operator==(const Result&, const Result&) = default;
    };

    Mode mode = Mode::losslessPNG;
    // 0 to 1; used only for JPEG output.
    double quality = 0.8;
    bool removeMetadata = true;

    // Runs on the calling (worker) thread; checks cancellation before reading,
    // after decoding and after encoding.
    std::expected<Result, JobError> optimize(const QUrl& input, const JobContext& context) const;

    friend bool operator==(const ImageOptimization&, const ImageOptimization&) = default;
};

size_t qHash(const ImageOptimization& optimization, size_t seed = 0);
size_t qHash(const ImageOptimization::Result& result, size_t seed = 0);

// The raw values equal the case names.
QString toString(ImageOptimization::Mode mode);
std::optional<ImageOptimization::Mode> imageOptimizationModeFromString(const QString& rawValue);
// Every mode, in the order the page shows them.
const QList<ImageOptimization::Mode>& allImageOptimizationModes();

// What a mode writes for an input with this extension.
struct OptimizedOutputType {
    // "image/png" or "image/jpeg".
    QString contentType;
    // "png" or "jpg".
    QString pathExtension;
    bool usesQuality = false;

    friend bool operator==(const OptimizedOutputType&, const OptimizedOutputType&) = default;
};
// Not meaningful for stripMetadataOnly, which encodes nothing.
OptimizedOutputType optimizedOutputType(ImageOptimization::Mode mode, const QString& inputExtension);

// Whether an encoding of encodedBytes is worth writing for an input of
// originalBytes: always for an input of no size, never when it is not smaller,
// else when it saves more than 1023 bytes or at least 1 %.
bool isWorthWriting(qint64 originalBytes, qint64 encodedBytes);

// The note beside a written file: "Processed" when nothing was saved, else the
// saved bytes in the templates' words.
QString optimizedNote(qint64 savedBytes, const JobNoteTemplates& templates);

// The input's file name without its extension and without a trailing run of
// "-optimized" and "-optimized-N" (any letter case); as it is when nothing would be left.
QString baseNameWithoutOptimizedSuffix(const QUrl& input);

// The name an optimised copy of input would take now: "<base>-optimized.<ext>",
// or the first free "-N" after it, in the policy's output folder. The copy
// itself is placed through the job's PendingOutput, which claims the name.
QUrl optimizedOutputURL(const QUrl& input, const OutputPolicy& policy, const QString& pathExtension,
                        const OutputLocations& places = OutputLocations::system());

// The input decoded upright at full size (first image only) and encoded as type
// ("image/png" or "image/jpeg") in its smallest variant; the metadata goes
// along (orientation 1) unless it is removed.
std::expected<QByteArray, ImageConversion::Failure> encodeForOptimization(const QString& inputPath, const QString& type,
                                                                         std::optional<double> quality,
                                                                         bool removeMetadata);
