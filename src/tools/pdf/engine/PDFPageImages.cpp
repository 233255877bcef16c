/*
 * Converts both ways between PDF pages and pictures. Exporting opens the document once, drops page
 * indexes that are out of range, then renders, encodes and places one page at a time, adding an
 * artifact for each file placed. Building goes the other way: each picture becomes a page of one
 * output document, which is written once after the last picture is added. Both loops look for
 * cancellation before each item and report progress after it. Failures inside are PDFEngineError
 * values and are turned into JobError for the job.
 */
#include "imaging/ImageEncoders.h"
#include "imaging/ImagePropertyWriter.h"
#include "services/localization/TextFormat.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFOperationSupport.h"
#include "tools/pdf/engine/PDFOptions.h"

#include <QFile>
#include <QImageWriter>

#include <cmath>

namespace PDFEngine {

namespace {

// The longest side of an exported page's bitmap.
constexpr double pageImagePixelCap = 5000;
constexpr double metresPerInch = 0.0254;

// HEIC has no resolution field of its own: it goes into an Exif block.
QByteArray resolutionExif(double dpi)
{
    // The value is kept in hundredths so a fractional resolution survives: 72.5 dpi becomes
    // "7250/100".
    const QString rational = QString::number(std::llround(dpi * 100)) + QStringLiteral("/100");
    ImageProperties properties;
    // In TIFF and Exif a ResolutionUnit of 2 means inches, which is what makes the two rationals
    // dots per inch.
    properties.tiff = {{QStringLiteral("XResolution"), rational},
                       {QStringLiteral("YResolution"), rational},
                       {QStringLiteral("ResolutionUnit"), QStringLiteral("2")}};
    return exifBlock(properties);
}

// Writes the page's picture to path; the error names the format, and the page for an encoding failure.
std::expected<void, PDFEngineError> writePageImage(QImage image, PDFImageExportFormat format, double dpi,
                                                   double quality, const QString& path, qint64 pageNumber)
{
    const QString name = formatName(format);
    // Both encoders take a whole percentage: 0.85 gives 85, and anything above 1, such as 1.7, is
    // held at 100.
    const int qualityPercent = int(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    // The HEIC encoder returns bytes instead of writing a file, so this branch stores them itself
    // and returns; the QImageWriter path below never sees this format.
    if (format == PDFImageExportFormat::heic) {
        const auto bytes = encodeHEIC(image, qualityPercent, resolutionExif(dpi));
        if (!bytes)
            return std::unexpected(PDFEngineError::imageCreateFailed(name));
        QFile file(path);
        // QFile buffers its writes, so a full disk may show only at the flush. A short write
        // counts as a failure too.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*bytes) != bytes->size()
            || !file.flush())
            return std::unexpected(PDFEngineError::imageEncodeFailed(name, pageNumber));
        return {};
    }
    // QImage keeps its resolution per metre: 300 dpi / 0.0254 is 11811.02, stored as 11811.
    const int dotsPerMetre = int(std::lround(dpi / metresPerInch));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QImageWriter writer(path, fileExtension(format).toLatin1());
    // Asking first separates an unsupported format or a file that cannot be opened from a failure
    // while encoding, which has its own error below.
    if (!writer.canWrite())
        return std::unexpected(PDFEngineError::imageCreateFailed(name));
    if (isLossy(format))
        writer.setQuality(qualityPercent);
    if (format == PDFImageExportFormat::tiff)
        writer.setCompression(1); // LZW: lossless, and far smaller than none
    if (!writer.write(image))
        return std::unexpected(PDFEngineError::imageEncodeFailed(name, pageNumber));
    return {};
}

} // namespace

// Exports one page. The index is 0-based and already checked against the page count by
// exportPagesAsImages, while the file suffix counts from 1, so index 0 gives "-p1". The artifact
// is appended last, so the list holds only files that have been placed.
std::expected<void, JobError> exportPageImage(const PDFDocument& document, qint64 index, PDFImageExportFormat format,
                                              double dpi, double quality, const QUrl& source,
                                              const JobContext& context, QList<Artifact>& artifacts)
{
    // PDF units are 72 to the inch, so 144 dpi is a scale of 2 and a 612 by 792 page becomes 1224
    // by 1584 pixels. At 600 dpi its long side would be 6600, which is where the cap of 5000 comes
    // in.
    std::optional<RenderedPage> rendered = document.renderPage(index, dpi / 72.0, pageImagePixelCap);
    if (!rendered)
        return std::unexpected(PDFEngineError::of(PDFEngineError::Case::renderFailed).jobError());
    // Read now, because the image is moved away below and the artifact's note still needs its
    // size.
    const QSize pixels = rendered->image.size();
    const qint64 pageNumber = index + 1;
    auto pending = context.makeOutput(source, QStringLiteral("-p") + QString::number(pageNumber), fileExtension(format));
    if (!pending)
        return std::unexpected(pending.error());
    const auto written = writePageImage(std::move(rendered->image), format, dpi, quality, pending->path(), pageNumber);
    rendered.reset();
    if (!written)
        return std::unexpected(written.error().jobError());
    // The last look at cancellation: after this the pending file is placed as a result.
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    const auto url = pending->place();
    if (!url)
        return std::unexpected(url.error());
    Artifact artifact;
    artifact.kind = ArtifactKind::image;
    artifact.url = *url;
    artifact.contentType = ContentType(contentTypeName(format));
    artifact.note = QString::number(pixels.width()) + QStringLiteral("\u00d7") + QString::number(pixels.height());
    artifacts.append(artifact);
    return {};
}

std::expected<QList<Artifact>, JobError> exportPagesAsImages(const QUrl& input, const QList<qint64>& pageIndexes,
                                                             PDFImageExportFormat format, double dpi, double quality,
                                                             const JobContext& context)
{
    const auto document = PDFDocument::openForCopying(input);
    if (!document)
        return std::unexpected(document.error().jobError());
    QList<qint64> kept;
    for (const qint64 index : pageIndexes) {
        // Out-of-range indexes are dropped without an error: with 5 pages, {-1, 0, 4, 5} keeps 0
        // and 4. Order and duplicates are kept, and the job fails only when nothing is left.
        if (index >= 0 && index < document->pageCount())
            kept.append(index);
    }
    if (kept.isEmpty())
        return std::unexpected(PDFEngineError::of(PDFEngineError::Case::noPagesSelected).jobError());
    QList<Artifact> artifacts;
    for (qsizetype k = 0; k < kept.size(); ++k) {
        if (context.isCancelled())
            return std::unexpected(JobError::cancelled());
        // Images already placed stay when a later page fails.
        if (auto exported = exportPageImage(*document, kept[k], format, dpi, quality, input, context, artifacts);
            !exported)
            return std::unexpected(exported.error());
        report(context, double(k + 1) / double(kept.size()));
    }
    return artifacts;
}

// Adds one picture as a page, scaled to fit inside the margin and centred. Loading and appending
// failures give the same error, which names the picture.
std::expected<void, PDFEngineError> addImagePage(const QUrl& image, PDFPageSizePreset preset, double margin,
                                                 PDFOutputDocument& document)
{
    const auto cannotOpen = std::unexpected(PDFEngineError::cannotOpen(fileName(image)));
    auto loaded = loadImagePage(image);
    if (!loaded)
        return cannotOpen;
    PDFImagePage page = std::move(*loaded);
    const int w = page.pixelSize.width();
    const int h = page.pixelSize.height();

    page.mediaBox = pageSize(preset, page.pixelSize, margin);
    const double width = page.mediaBox.width();
    const double height = page.mediaBox.height();
    // A negative margin counts as 0, and a large one stops at 35% of the shorter side, so the
    // content area cannot vanish. On a 612 by 792 page a margin of 36 is used as it is, while 300
    // becomes 214.2 and leaves 183.6 of the width.
    const double inset = std::min(0.35 * std::min(width, height), std::max(margin, 0.0));
    const QRectF content(inset, inset, width - 2 * inset, height - 2 * inset);
    // The smaller ratio keeps the whole picture inside without distortion: 1000 by 500 pixels in a
    // 540 by 720 area gives min(1.44, 0.54), so it is placed at 540 by 270. Small pictures are
    // enlarged the same way.
    const double scale = std::min(content.height() / h, content.width() / w);
    QRectF placed(0, 0, scale * w, scale * h);
    placed.moveCenter(content.center());
    page.placement = placed;
    if (!document.appendImagePage(page))
        return cannotOpen;
    return {};
}

// Makes a single PDF named after the first picture. One picture that fails ends the job before
// anything is written.
std::expected<Artifact, JobError> imagesToPDF(const QList<QUrl>& images, PDFPageSizePreset preset, double margin,
                                              const JobContext& context)
{
    if (images.isEmpty())
        return std::unexpected(PDFEngineError::of(PDFEngineError::Case::emptyInput).jobError());
    PDFOutputDocument document;
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (context.isCancelled())
            return std::unexpected(JobError::cancelled());
        if (auto added = addImagePage(images[i], preset, margin, document); !added)
            return std::unexpected(added.error().jobError());
        // The pictures fill the first 95% of the progress, so 2 of 4 reports 0.475; the rest is
        // reported once the file is written.
        report(context, double(i + 1) / double(images.size()) * 0.95);
    }
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    if (document.pageCount() < 1)
        return std::unexpected(PDFEngineError::of(PDFEngineError::Case::emptyInput).jobError());
    const auto url = writeOutput(context, images.first(), QStringLiteral("-images"),
                                 PDFEngineError::writeFailed(QStringLiteral("Could not create PDF file.")),
                                 [&document](const QString& path) { return document.write(path); });
    if (!url)
        return std::unexpected(url.error());
    report(context, 1.0);
    return fileArtifact(*url, context.noteTemplates.pages(document.pageCount()));
}

} // namespace PDFEngine
