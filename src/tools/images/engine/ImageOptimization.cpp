/*
 * Decides how one image is made smaller, encodes it again, and writes a copy only when the saving
 * justifies one. optimize() drives the rest: it picks the output type, encodes in memory, compares
 * sizes, and then takes one of three ways out: a new "-optimized" file, a metadata-only strip, or
 * the untouched input reported as already optimal. Encoding before touching the output folder
 * means that a rejected result leaves nothing on disk. The audit of the source is made before
 * encoding, because both the strip decision and the final note depend on it.
 */
#include "tools/images/engine/ImageOptimization.h"

#include "framework/ByteCountFormatter.h"
#include "framework/RegularExpression.h"
#include "imaging/NativeImageIOOptimizer.h"
#include "imaging/OrientedImage.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/images/engine/ImageToolErrors.h"
#include "tools/metadata/FileActionError.h"
#include "tools/metadata/ImageMetadataAudit.h"
#include "tools/metadata/ImageMetadataCleaner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The English text is kept here and looked up in optimize() when a result is built, not when this
// constant is initialised.
const QString kAlreadyOptimal = BRIMORA_TEXT("Already at maximum optimization — no new file created");
const QString kOptimizedSuffix = QStringLiteral("-optimized");

// Either sign is enough: an audit with no category but an itemCount of 3 still counts as metadata.
bool foundMetadata(const MetadataAuditReport& audit)
{
    return !audit.categories.isEmpty() || audit.itemCount >= 1;
}

// Hands the whole job to the metadata cleaner and maps its answer field by field; alreadyClean
// becomes alreadyOptimal, so a file with nothing to strip is counted in a batch as already
// optimal.
std::expected<ImageOptimization::Result, JobError> stripOnly(const QUrl& input, const JobContext& context)
{
    auto cleaned = cleanImageMetadata(input, context);
    if (!cleaned)
        return std::unexpected(cleaned.error());
    return ImageOptimization::Result{cleaned->artifact, cleaned->originalBytes, cleaned->cleanedBytes,
                                     cleaned->alreadyClean, cleaned->audit};
}

// shownName appears in the message instead of path, since the caller writes to a pending path that
// differs from the name the user expects.
std::expected<void, JobError> writeBytes(const QString& path, const QByteArray& bytes, const QString& shownName)
{
    QFile file(path);
    // A short write counts as a failure, and flush() brings out errors that buffering would
    // otherwise hide until later.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        return std::unexpected(fileActionError(BRIMORA_TEXT("Could not write %@: %@"), shownName, file.errorString()));
    file.close();
    // Closing can fail as well, so the error state is read once more before success is reported.
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(fileActionError(BRIMORA_TEXT("Could not write %@: %@"), shownName, file.errorString()));
    return {};
}

} // namespace

size_t qHash(const ImageOptimization& optimization, size_t seed)
{
    // Covers the same fields as the defaulted operator==. A field added to the struct belongs here
    // too, or values that differ only in it will share a hash.
    return qHashMulti(seed, int(optimization.mode), optimization.quality, optimization.removeMetadata);
}

size_t qHash(const ImageOptimization::Result& result, size_t seed)
{
    return qHashMulti(seed, result.artifact, result.originalBytes, result.optimizedBytes, result.alreadyOptimal,
                      result.removedMetadata);
}

QString toString(ImageOptimization::Mode mode)
{
    switch (mode) {
    case ImageOptimization::Mode::losslessPNG: return QStringLiteral("losslessPNG");
    case ImageOptimization::Mode::smallerJPEG: return QStringLiteral("smallerJPEG");
    case ImageOptimization::Mode::stripMetadataOnly: return QStringLiteral("stripMetadataOnly");
    }
    // Reached only by a value outside the enumeration; it gives a null string.
    return {};
}

std::optional<ImageOptimization::Mode> imageOptimizationModeFromString(const QString& rawValue)
{
    // Searches through toString(), so the two directions cannot drift apart. The match is
    // case-sensitive, and a new mode is recognised only once it is in allImageOptimizationModes()
    // as well.
    for (const ImageOptimization::Mode mode : allImageOptimizationModes()) {
        if (toString(mode) == rawValue)
            return mode;
    }
    return std::nullopt;
}

const QList<ImageOptimization::Mode>& allImageOptimizationModes()
{
    using M = ImageOptimization::Mode;
    static const QList<M> modes{M::losslessPNG, M::smallerJPEG, M::stripMetadataOnly};
    return modes;
}

OptimizedOutputType optimizedOutputType(ImageOptimization::Mode mode, const QString& inputExtension)
{
    const QString extension = inputExtension.toLower();
    const bool jpegInput = extension == QLatin1String("jpg") || extension == QLatin1String("jpeg");
    // A JPEG input stays JPEG even in losslessPNG mode: "photo.JPG" gives "jpg" with quality in
    // use, while "scan.tiff" gives "png" without it.
    if (mode == ImageOptimization::Mode::smallerJPEG || jpegInput)
        return {QStringLiteral("image/jpeg"), QStringLiteral("jpg"), true};
    return {QStringLiteral("image/png"), QStringLiteral("png"), false};
}

bool isWorthWriting(qint64 originalBytes, qint64 encodedBytes)
{
    // With no original size there is nothing to compare or divide by, so the encoding is accepted.
    if (originalBytes <= 0)
        return true;
    if (encodedBytes >= originalBytes)
        return false;
    const qint64 saved = originalBytes - encodedBytes;
    // The byte limit serves large files and the ratio small ones. Saving 1000 of 100,000 bytes
    // passes at exactly 1 %; saving 1000 of 200,000 fails both tests; saving 1024 of 200,000
    // passes on bytes alone.
    return saved > 1023 || double(saved) / double(originalBytes) >= 0.01;
}

QString optimizedNote(qint64 savedBytes, const JobNoteTemplates& templates)
{
    // The difference is negative when the original size was 0, and such a result gets the plain
    // note too.
    if (savedBytes < 1)
        return templates.processed;
    return formatText(templates.savedBytesFormat, {sharedByteCountFormatter().string(savedBytes)});
}

QString baseNameWithoutOptimizedSuffix(const QUrl& input)
{
    const QString name = baseNameWithoutExtension(QFileInfo(input.toLocalFile()).fileName());
    // The group repeats up to the end of the name, so "photo-optimized-2-optimized" becomes
    // "photo" and repeated runs do not pile up suffixes. A plain "photo-2" keeps its number.
    static const auto suffixes = makeRegularExpression(QStringLiteral("(?i)(?:-optimized(?:-\\d+)?)+$"));
    if (!suffixes)
        return name;
    QString base = name;
    base.remove(*suffixes);
    // A file named just "-optimized.png" would lose its whole base, so it keeps "-optimized".
    return base.isEmpty() ? name : base;
}

QUrl optimizedOutputURL(const QUrl& input, const OutputPolicy& policy, const QString& pathExtension,
                        const OutputLocations& places)
{
    // A sibling named by the stripped base lies in the same folder, so the
    // policy picks the same output folder for it.
    const QFileInfo info(input.toLocalFile());
    // The placeholder extension keeps a dot inside the base, as in "photo.v2", from being the last
    // one in the name.
    const QUrl sibling = QUrl::fromLocalFile(info.dir().filePath(baseNameWithoutOptimizedSuffix(input) + QStringLiteral(".x")));
    return policy.outputURL(sibling, kOptimizedSuffix, pathExtension, places);
}

std::expected<QByteArray, ImageConversion::Failure> encodeForOptimization(const QString& inputPath, const QString& type,
                                                                         std::optional<double> quality,
                                                                         bool removeMetadata)
{
    const auto source = ImageSource::open(inputPath);
    if (!source || source->imageCount() < 1)
        return std::unexpected(ImageConversion::Failure::unreadableImage);
    const auto image = makeOrientedImage(*source);
    if (!image)
        return std::unexpected(image.error());
    // Empty properties mean that nothing from the source is handed to the encoder; otherwise they
    // are normalised against the upright image, whose pixels are already turned.
    const ImageProperties properties = removeMetadata ? ImageProperties{} : normalizedImageProperties(*source, *image);
    return NativeImageIOOptimizer::smallestEncoding(*image, type, quality, properties, removeMetadata);
}

std::expected<ImageOptimization::Result, JobError> ImageOptimization::optimize(const QUrl& input,
                                                                               const JobContext& context) const
{
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    // Leaves before any decoding, so quality and removeMetadata have no influence in this mode.
    if (mode == Mode::stripMetadataOnly)
        return stripOnly(input, context);

    const QString path = input.toLocalFile();
    const QString inputName = QFileInfo(path).fileName();
    const auto size = fileSizeOnDisk(path);
    if (!size)
        return std::unexpected(fileActionError(BRIMORA_TEXT("Could not read %@: %@"), inputName, systemReason(size.error())));
    const qint64 originalBytes = *size;
    // The audit reads the source file, as the encoded bytes no longer show what was removed.
    const MetadataAuditReport audit = removeMetadata ? auditImageMetadata(path) : MetadataAuditReport::empty();

    const OptimizedOutputType output = optimizedOutputType(mode, QFileInfo(path).suffix());
    auto encoded = encodeForOptimization(path, output.contentType,
                                         output.usesQuality ? std::optional<double>(quality) : std::nullopt,
                                         removeMetadata);
    if (!encoded)
        return std::unexpected(ImageConversionError(encoded.error()).jobError());
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    const qint64 encodedBytes = encoded->size();

    if (!isWorthWriting(originalBytes, encodedBytes)) {
        // The rejected encoding can be large, so its memory is given back before the cleaner
        // starts its own work.
        encoded->clear();
        // Size alone does not settle the matter: the caller asked for metadata to go, so a file
        // that cannot shrink but carries some is still stripped.
        if (removeMetadata && foundMetadata(audit))
            return stripOnly(input, context);
        Result result;
        result.artifact.kind = ArtifactKind::image;
        // The artifact points at the input itself, and equal sizes make the saving 0.
        result.artifact.url = input;
        result.artifact.contentType = contentTypeForExtension(input);
        result.artifact.note = LocalizationCenter::localizedNonisolated(kAlreadyOptimal);
        result.originalBytes = result.optimizedBytes = originalBytes;
        result.alreadyOptimal = true;
        context.reportProgress(1.0);
        return result;
    }

    const QString folder = context.outputDirectory(input);
    if (!QDir().mkpath(folder))
        return std::unexpected(fileActionError(BRIMORA_TEXT("Could not create the folder %@."), folder));
    const QString base = baseNameWithoutOptimizedSuffix(input) + kOptimizedSuffix;
    auto pending = PendingOutput::create(folder, base, output.pathExtension, context.stopToken, context.placedOutputs);
    if (!pending)
        return std::unexpected(pending.error());
    // The message names the unnumbered file, since the final number is not settled until place()
    // below.
    if (auto written = writeBytes(pending->path(), *encoded, numberedFileName(base, 1, output.pathExtension)); !written)
        return std::unexpected(written.error());
    const auto placed = pending->place();
    if (!placed)
        return std::unexpected(placed.error());

    QString note = optimizedNote(originalBytes - encodedBytes, context.noteTemplates);
    if (removeMetadata && foundMetadata(audit))
        note += QStringLiteral(" · ") + audit.resultNoteNonisolated();
    Result result;
    result.artifact.kind = ArtifactKind::image;
    // The URL comes from place(), not from base, because the name may have received a number when
    // it was taken.
    result.artifact.url = *placed;
    result.artifact.contentType = contentTypeForExtension(*placed);
    result.artifact.note = note;
    result.originalBytes = originalBytes;
    result.optimizedBytes = encodedBytes;
    result.removedMetadata = removeMetadata ? audit : MetadataAuditReport::empty();
    context.reportProgress(1.0);
    return result;
}
