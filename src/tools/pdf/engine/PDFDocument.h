#pragma once

#include "tools/pdf/engine/PDFEngineError.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <expected>
#include <memory>
#include <optional>

struct PDFImagePage;

// Why a PDF was not written: the system's error number, or 0 when the cause
// was not the system's (a document the writer refused, a stopped write).
struct PDFWriteFailure {
    int systemError = 0;
};
using PDFWriteResult = std::expected<void, PDFWriteFailure>;

// A page drawn into a bitmap, with the page's size as displayed, in points.
struct RenderedPage {
    QImage image;
    QSizeF displaySize;
};

// A PDF read from a file: its lock state, pages and geometry, rendering, and
// the pages other documents copy from it. The whole file is read once, so
// every question is answered from the same bytes. Its pages may be measured,
// read and drawn from several threads at once; copying stays on one thread.
class PDFDocument {
public:
    // Nothing when the path is not a regular file or not a PDF.
    static std::optional<PDFDocument> open(const QString& path);
    // A document whose pages can be copied: cannotOpen, lockedPDF (both with
    // the file's name) or emptyPDF otherwise.
    static std::expected<PDFDocument, PDFEngineError> openForCopying(const QUrl& url);

    PDFDocument(PDFDocument&&) noexcept;
    PDFDocument& operator=(PDFDocument&&) noexcept;
    ~PDFDocument();

    bool isEncrypted() const;
    // Encrypted and not opened: a document whose open password is empty opens.
    bool isLocked() const;
    qint64 pageCount() const;

    // The crop box turned by the page's rotation; each side at least 1 point.
    QSizeF displaySize(qint64 pageIndex) const;
    // The page on opaque white at scale pixels a point, the longer side at most
    // maxPixelSize; nothing for a page that is not there or cannot be drawn.
    std::optional<RenderedPage> renderPage(qint64 pageIndex, double scale, double maxPixelSize) const;

    class Private;
    Private& d() const { return *d_; }

private:
    explicit PDFDocument(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d_;
};

// A PDF being built from copied pages and image pages.
class PDFOutputDocument {
public:
    PDFOutputDocument();
    PDFOutputDocument(PDFOutputDocument&&) noexcept;
    ~PDFOutputDocument();

    qint64 pageCount() const;
    // Appends a copy of a source page with rotationDelta added to its own
    // rotation; false when the page is not there or cannot be copied. The
    // source must stay open until write().
    bool appendCopy(const std::shared_ptr<PDFDocument>& source, qint64 pageIndex, qint64 rotationDelta);
    bool appendImagePage(const PDFImagePage& page);
    // A source whose pages went in redrawn as images: its owner restrictions carry
    // over as a copied page's do. The source must stay open until write().
    void keepRestrictionsOf(const std::shared_ptr<PDFDocument>& source);
    // Takes every page out, so the document can be written again with other
    // copies; what was copied stays, and later copies from the same source
    // share it instead of copying it again (the fonts and pictures of a
    // split). False, and nothing changed, when the pages brought form fields
    // into the document: those belong to it as a whole.
    bool clearPages();
    // The first page's crop box turned by its rotation; nothing when empty.
    std::optional<QSizeF> firstPageDisplaySize() const;
    // Writes the whole file to path (which exists and is ours); on a failure
    // the file holds nothing of use.
    PDFWriteResult write(const QString& path);

private:
    class Private;
    std::unique_ptr<Private> d_;
};

// Page rotation in 0...359 from any multiple of 90.
qint64 normalizedRotation(qint64 degrees);
