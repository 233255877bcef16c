/*
 * Shrinks a PDF by turning each page into a picture, and falls back to the input itself when that
 * does not make it smaller. compress renders the pages one by one through compressPage into an
 * output document, then writes it through writeOutput. The callback given there compares the
 * sizes, chooses which content goes out and words the note attached to the artifact. Cancellation
 * is checked before each page and once more before writing.
 */
#include "framework/ByteCountFormatter.h"
#include "services/localization/TextFormat.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFOperationSupport.h"
#include "tools/pdf/engine/PDFOptions.h"

#include <QFile>

#include <cmath>

namespace PDFEngine {

namespace {

// A compressed page's bitmap is never larger than this on its longer side.
constexpr double compressionPixelCap = 3200;

} // namespace

// From 1000 to 250 bytes the saving is 750 / 1000, shown as "(-75%)". An input size below 1 would
// make the division meaningless, so only the output size is given.
QString compressionNote(qint64 inputSize, qint64 outputSize)
{
    const ByteCountFormatter& bytes = sharedByteCountFormatter();
    if (inputSize < 1)
        return bytes.string(outputSize);
    const double saving = double(inputSize - outputSize) / double(inputSize) * 100.0;
    return bytes.string(inputSize) + QStringLiteral(" \u2192 ") + bytes.string(outputSize) + QStringLiteral(" (-")
        + QString::number(std::lround(saving)) + QStringLiteral("%)");
}

bool compressPage(const PDFDocument& document, qint64 index, PDFCompressionPreset preset, PDFOutputDocument& output)
{
    // PDF units are 1/72 inch, so the resolution over 72 is the scale: 144 dpi would render at 2.
    const auto rendered = document.renderPage(index, renderDPI(preset) / 72.0, compressionPixelCap);
    if (!rendered)
        return false;
    PDFImagePage page = imagePagePicture(rendered->image, jpegQuality(preset));
    // The page takes the displayed size, not the bitmap's pixel size, so its dimensions do not
    // change with the preset's resolution.
    page.mediaBox = rendered->displaySize;
    return output.appendImagePage(page);
}

std::expected<Artifact, JobError> compress(const QUrl& input, PDFCompressionPreset preset,
                                           const QString& alreadyOptimalFormat, const JobContext& context)
{
    auto opened = PDFDocument::openForCopying(input);
    if (!opened)
        return std::unexpected(opened.error().jobError());
    const auto document = std::make_shared<PDFDocument>(std::move(*opened));
    const qint64 n = document->pageCount();
    PDFOutputDocument output;
    output.keepRestrictionsOf(document);
    for (qint64 i = 0; i < n; ++i) {
        if (context.isCancelled())
            return std::unexpected(JobError::cancelled());
        if (!compressPage(*document, i, preset, output))
            return std::unexpected(PDFEngineError::of(PDFEngineError::Case::renderFailed).jobError());
        // Rendering fills the bar up to 0.92 and the rest is left for writing: after page 5 of 10
        // it stands at 0.46.
        report(context, double(i + 1) / double(n) * 0.92);
    }
    // Catches a cancellation that came while the last page was rendered, which the check in the
    // loop no longer sees.
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());

    const qint64 before = fileSize(input);
    QString note;
    bool copyFailed = false;
    const auto url = writeOutput(
        context, input, QStringLiteral("-compressed"),
        PDFEngineError::writeFailed(QStringLiteral("Could not create compressed PDF context.")),
        [&](const QString& path) -> PDFWriteResult {
            if (const PDFWriteResult written = output.write(path); !written)
                return written;
            const qint64 after = fileSize(QUrl::fromLocalFile(path));
            // With an input size below 1 there is nothing to compare with, so the new file is
            // kept.
            if (before < 1 || after < before) {
                note = compressionNote(before, after);
                return {};
            }
            // The copy is no smaller: the input itself goes out under the output's name.
            note = formatText(alreadyOptimalFormat, {sharedByteCountFormatter().string(before)});
            // QFile::copy gives the input's permissions; the output keeps its own.
            const QFile::Permissions permissions = QFile::permissions(path);
            // QFile::copy does not overwrite, so the file just written has to go first; each step
            // runs only if the one before it succeeded.
            copyFailed = !(QFile::remove(path) && QFile::copy(input.toLocalFile(), path)
                           && QFile::setPermissions(path, permissions));
            // The flag carries the reason out of the callback, so that the code after writeOutput
            // can report a failed save instead of a failed PDF creation.
            if (copyFailed)
                return std::unexpected(PDFWriteFailure{});
            return {};
        });
    if (!url) {
        // A cancellation keeps its own error even when the copy failed as well.
        if (copyFailed && !url.error().isCancellation())
            return std::unexpected(PDFEngineError::writeFailed(QStringLiteral("Could not save PDF.")).jobError());
        return std::unexpected(url.error());
    }
    report(context, 1.0);
    return fileArtifact(*url, note);
}

} // namespace PDFEngine
