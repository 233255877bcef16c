#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"
#include "tools/pdf/engine/PDFDocument.h"
#include "tools/pdf/engine/PDFEngineError.h"
#include "tools/pdf/engine/PDFImagePage.h"
#include "tools/pdf/engine/PDFRecords.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <expected>
#include <memory>
#include <optional>

class QPainter;

// The open password, the permissions password and the two permissions of a
// protected copy.
struct PDFProtectionSettings {
    QString userPassword;
    QString ownerPassword;
    bool allowPrinting = true;
    bool allowCopying = true;
};

// A picture re-encoded as JPEG: the bytes a PDF embeds as they are.
struct JPEGImage {
    QByteArray data;
    QSize size;
};

// Every PDF operation and the routines they share. Operations run inside a
// job's work: they check for cancellation before each input or page, report
// progress through the context and write each output through
// JobContext::makeOutput, placing it only once it is complete.
namespace PDFEngine {

// 0-based page indexes of a range text such as "1-3, 5, 8-10" on pageCount
// pages, in the order first met, without repeats; blank text is every page.
std::expected<QList<qint64>, PDFEngineError> parsePageRange(const QString& text, qint64 pageCount);

// Size in bytes; 0 when it cannot be read.
qint64 fileSize(const QUrl& url);
QList<PDFPageItem> selectedItems(const QList<PDFPageItem>& items);
// The indexes that name a page of document, in order, repeats kept.
QList<qint64> validPageIndexes(const QList<qint64>& indexes, const PDFDocument& document);
// True when any character is outside ASCII.
bool containsNonASCII(const QString& text);

// Page pixelSize on the longer side (off the GUI thread); nothing for a locked
// or empty document or a page that is not there.
std::optional<RenderedPage> renderPagePreview(const QUrl& url, qint64 pageIndex, double maxPixelSize);

// Decoded upright, the longer side at most maxPixelSize; nothing when the file
// is not a readable image within the loader's caps.
std::optional<QImage> loadImage(const QUrl& url, int maxPixelSize);
// The picture as JPEG at quality 0...1; nothing when it cannot be encoded.
std::optional<JPEGImage> jpegRoundTrip(const QImage& image, double quality);

// One image file made into a page fitted into maxWidth × maxHeight (turned to
// the picture's orientation), never enlarged; nothing when it is unreadable.
std::optional<PDFImagePage> makeImagePage(const QUrl& url, double maxWidth, double maxHeight);
// The box an image page of a merge is fitted into: the first page's, or A4.
QSizeF mergeReferencePageSize(const PDFOutputDocument& document);
// Adds the pages of one merge input (a PDF or an image) to document.
std::expected<void, JobError> appendMergeInput(const QUrl& input, PDFOutputDocument& document,
                                               const JobContext& context);

// Joins PDFs and images, in order, into "<first input>-merged.pdf".
std::expected<Artifact, JobError> merge(const QList<QUrl>& inputs, const JobContext& context);
// The listed pages of source, in list order and turned as listed, into
// "-organized.pdf" ("-extracted.pdf" with selectedOnly).
std::expected<Artifact, JobError> exportOrganized(const QUrl& source, const QList<PDFPageItem>& pages,
                                                  bool selectedOnly, const JobContext& context);
// One "-page-N.pdf" per listed page, N the page's number in the source.
std::expected<QList<Artifact>, JobError> split(const QUrl& source, const QList<PDFPageItem>& pages, bool selectedOnly,
                                               const JobContext& context);
// Writes one listed page of an open source and appends its artifact; a page
// that is not there writes nothing and is no error.
std::expected<void, JobError> writeSinglePage(const PDFPageItem& item, const std::shared_ptr<PDFDocument>& source,
                                              const JobContext& context, const QUrl& sourceURL,
                                              QList<Artifact>& artifacts);
// writeSinglePage for many pages of one source, one after another: what the
// pages share (fonts, pictures) is copied from the source once, not once a page.
class SinglePageWriter {
public:
    SinglePageWriter(std::shared_ptr<PDFDocument> source, QUrl sourceURL);
    ~SinglePageWriter();
    SinglePageWriter(const SinglePageWriter&) = delete;
    SinglePageWriter& operator=(const SinglePageWriter&) = delete;

    std::expected<void, JobError> write(const PDFPageItem& item, const JobContext& context, QList<Artifact>& artifacts);

private:
    std::shared_ptr<PDFDocument> source_;
    QUrl sourceURL_;
    std::unique_ptr<PDFOutputDocument> document_;
};

// A copy of input with every page replaced by one JPEG picture of it at the
// preset's resolution and quality, "-compressed.pdf". When that is no smaller,
// the input itself is copied there and the note is alreadyOptimalFormat
// ("Already optimal (%@)", looked up) filled with the input's size.
std::expected<Artifact, JobError> compress(const QUrl& input, PDFCompressionPreset preset,
                                           const QString& alreadyOptimalFormat, const JobContext& context);
// Draws page index of document as its picture into output; false when it cannot be rendered.
bool compressPage(const PDFDocument& document, qint64 index, PDFCompressionPreset preset, PDFOutputDocument& output);
// "S0 → S1 (-P%)" from the two sizes, or S1 alone when S0 is unknown (below 1).
QString compressionNote(qint64 inputSize, qint64 outputSize);

// One image per listed page (indexes outside the document dropped, repeats
// kept), "-pN.<format>", at dpi dots per inch recorded in the file; quality
// 0...1 for the lossy formats. Images placed stay when a later page fails.
std::expected<QList<Artifact>, JobError> exportPagesAsImages(const QUrl& input, const QList<qint64>& pageIndexes,
                                                             PDFImageExportFormat format, double dpi, double quality,
                                                             const JobContext& context);
// Writes and places the image of page index and appends its artifact.
std::expected<void, JobError> exportPageImage(const PDFDocument& document, qint64 index, PDFImageExportFormat format,
                                              double dpi, double quality, const QUrl& source,
                                              const JobContext& context, QList<Artifact>& artifacts);

// The images one per page, in order, into "<first image>-images.pdf".
std::expected<Artifact, JobError> imagesToPDF(const QList<QUrl>& images, PDFPageSizePreset preset, double margin,
                                              const JobContext& context);
// Adds the page of one image: the preset's page, white, the picture fitted
// (enlarged or reduced) and centred inside the margin; cannotOpen naming the
// image when it cannot be read.
std::expected<void, PDFEngineError> addImagePage(const QUrl& image, PDFPageSizePreset preset, double margin,
                                                 PDFOutputDocument& document);

// An encrypted copy (AES-256) of input, "-protected.pdf". currentPassword opens
// an input that needs one. Without an owner password a random one is used.
// Passwords are never shown, logged or kept.
std::expected<Artifact, JobError> protect(const QUrl& input, const PDFProtectionSettings& settings,
                                          const QString& currentPassword, const JobContext& context);
// A copy without any protection, "-unlocked.pdf". A file that opens without a
// password is unlocked only by its owner password.
std::expected<Artifact, JobError> unlock(const QUrl& input, const QString& password, const JobContext& context);
// An owner password nobody is told: a fixed prefix and 128 random bits in hex.
QString generatedOwnerPassword();

// A copy of input with the watermark and page numbers over every page,
// "-stamped.pdf"; the pages themselves are kept as they are.
std::expected<Artifact, JobError> stamp(const QUrl& input, const PDFStampOptions& options, const JobContext& context);

// The stamps are drawn by one painter routine over the page as displayed, in
// points, rect's top-left at the page's top-left: over a PDF layer or a
// rendered preview alike.
void drawTextWatermark(QPainter& painter, const QString& text, const PDFStampOptions& options, const QRectF& rect);
void drawImageWatermark(QPainter& painter, const QImage& logo, const PDFStampOptions& options, const QRectF& rect);
void drawPageNumber(QPainter& painter, const QString& label, PDFPageNumberPosition position, double fontSize,
                    const QRectF& rect);
// The label of 0-based page pageIndex of pageCount, or nothing for a page
// that carries no number (the first one when skipped, or numbers off).
std::optional<QString> pageNumberLabel(const PDFStampOptions& options, qint64 pageIndex, qint64 pageCount);
// The stamps of page pageIndex over base, a rendering of a page of pageSize
// points; nothing when no image can be made. Any thread.
std::optional<QImage> compositeStampPreview(const QImage& base, qint64 pageIndex, qint64 pageCount,
                                            const PDFStampOptions& options, const std::optional<QImage>& logo,
                                            QSizeF pageSize);

} // namespace PDFEngine
