#include "tools/pdf/engine/PDFDocument.h"

#include "imaging/BoundedImageLoader.h"
#include "imaging/RegularFile.h"
#include "platform/Logging.h"
#include "tools/pdf/engine/PDFDocumentPrivate.h"
#include "tools/pdf/engine/PDFFileInput.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <qpdf/qpdf-c.h>

#include <cmath>

qint64 normalizedRotation(qint64 degrees)
{
    const qint64 r = degrees % 360;
    return r < 0 ? r + 360 : r;
}

PDFDocument::PDFDocument(std::unique_ptr<Private> d) : d_(std::move(d)) {}
PDFDocument::PDFDocument(PDFDocument&&) noexcept = default;
PDFDocument& PDFDocument::operator=(PDFDocument&&) noexcept = default;
PDFDocument::~PDFDocument() = default;

namespace {

// One empty page, for setting the renderer up.
QByteArray blankOnePagePDF()
{
    const QByteArrayList objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1 1] >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QByteArray table = "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        table += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const QByteArray start = QByteArray::number(pdf.size());
    return pdf + table + "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + start + "\n%%EOF\n";
}

// The renderer sets up its colour management, shared by the whole process, in
// the first drawing state it makes, unguarded: threads drawing or reading their
// first pages at once can build it twice and corrupt the heap. One blank page
// read here, once, sets it up before any page is read side by side.
void setUpRendererOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const std::unique_ptr<Poppler::Document> blank = Poppler::Document::loadFromData(blankOnePagePDF());
        if (const std::unique_ptr<Poppler::Page> page = blank ? blank->page(0) : nullptr)
            page->text(QRectF());
    });
}

// Smooth edges and text, on white, and the page's own content only. Read by
// the descriptor's path: the renderer opens the file as it was opened, even if
// renamed or replaced since, and reads it at positions of its own, so threads
// can read pages of the one document side by side.
std::unique_ptr<Poppler::Document> loadRenderer(const QFile& file)
{
    setUpRendererOnce();
    std::unique_ptr<Poppler::Document> document =
        Poppler::Document::load(QStringLiteral("/proc/self/fd/%1").arg(file.handle()));
    if (!document)
        return document;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    document->setRenderHint(Poppler::Document::HideAnnotations);
    document->setPaperColor(Qt::white);
    return document;
}

} // namespace

std::optional<PDFDocument> PDFDocument::open(const QString& path)
{
    auto file = openRegularFileForReading(path);
    if (!file)
        return std::nullopt;
    auto d = std::make_unique<Private>();
    d->file = std::move(*file);
    d->poppler = loadRenderer(*d->file);
    if (!d->poppler)
        return std::nullopt;
    std::call_once(d->popplerLoad, [] {});
    d->description = QFile::encodeName(path).toStdString();
    return PDFDocument(std::move(d));
}

std::expected<PDFDocument, PDFEngineError> PDFDocument::openForCopying(const QUrl& url)
{
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    // Copying needs only the copier's parse: the renderer and the libraries
    // behind it are loaded when a page is first drawn or measured.
    auto file = openRegularFileForReading(url.toLocalFile());
    if (!file)
        return std::unexpected(PDFEngineError::cannotOpen(name));
    auto d = std::make_unique<Private>();
    d->file = std::move(*file);
    d->description = QFile::encodeName(url.toLocalFile()).toStdString();
    d->copying = true;
    switch (d->openWithPassword({})) {
    case Private::Opening::opened:
        break;
    case Private::Opening::wrongPassword:
        return std::unexpected(PDFEngineError::lockedPDF(name));
    case Private::Opening::failed:
        return std::unexpected(PDFEngineError::cannotOpen(name));
    }
    if (d->pages.empty())
        return std::unexpected(PDFEngineError::of(PDFEngineError::Case::emptyPDF));
    return PDFDocument(std::move(d));
}

// A file that needs a password to open is encrypted too, though the reader cannot say more of it.
// A document opened for copying was opened by the copier without a password, so it is not
// locked, and its pages are the copier's.
bool PDFDocument::isEncrypted() const
{
    if (d_->copying)
        return d_->qpdf && d_->qpdf->isEncrypted();
    return d_->poppler->isLocked() || d_->poppler->isEncrypted();
}

bool PDFDocument::isLocked() const { return !d_->copying && d_->poppler->isLocked(); }

qint64 PDFDocument::pageCount() const
{
    if (d_->copying)
        return qint64(d_->pages.size());
    if (isLocked())
        return 0;
    return d_->poppler->numPages();
}

QSizeF PDFDocument::displaySize(qint64 pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return {1, 1};
    Poppler::Document* renderer = d_->popplerDocument();
    const std::unique_ptr<Poppler::Page> page = renderer ? renderer->page(int(pageIndex)) : nullptr;
    if (!page)
        return {1, 1};
    // The crop box with the rotation applied, as the page is displayed.
    const QSizeF size = page->pageSizeF();
    return {std::max(size.width(), 1.0), std::max(size.height(), 1.0)};
}

std::optional<RenderedPage> PDFDocument::renderPage(qint64 pageIndex, double scale, double maxPixelSize) const
{
    if (pageIndex < 0 || pageIndex >= pageCount() || !(scale > 0) || !(maxPixelSize > 0))
        return std::nullopt;
    Poppler::Document* renderer = d_->popplerDocument();
    const std::unique_ptr<Poppler::Page> page = renderer ? renderer->page(int(pageIndex)) : nullptr;
    if (!page)
        return std::nullopt;
    const QSizeF size = displaySize(pageIndex);
    const double longer = std::max({size.width(), size.height(), 1.0});
    const double effective = std::min(scale, maxPixelSize / longer);
    const double width = std::round(size.width() * effective);
    const double height = std::round(size.height() * effective);
    if (!std::isfinite(width) || !std::isfinite(height) || width > 30000 || height > 30000)
        return std::nullopt;
    const int pixelWidth = std::max(1, int(width));
    const int pixelHeight = std::max(1, int(height));
    // Resolutions chosen so the whole page comes out at exactly that many pixels.
    QImage image = page->renderToImage(72.0 * pixelWidth / size.width(), 72.0 * pixelHeight / size.height(), 0, 0,
                                       pixelWidth, pixelHeight);
    if (image.isNull())
        return std::nullopt;
    if (image.size() != QSize(pixelWidth, pixelHeight))
        image = image.copy(0, 0, pixelWidth, pixelHeight);
    QImage opaque(pixelWidth, pixelHeight, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    return RenderedPage{opaque, size};
}

Poppler::Document* PDFDocument::Private::popplerDocument()
{
    std::call_once(popplerLoad, [this] { poppler = loadRenderer(*file); });
    return poppler.get();
}

QPDF* PDFDocument::Private::qpdfDocument()
{
    if (!qpdf && !qpdfFailed)
        openWithPassword({});
    return qpdf.get();
}

PDFDocument::Private::Opening PDFDocument::Private::openWithPassword(const std::string& password)
{
    forms.reset();
    qpdf.reset();
    pages.clear();
    qpdfFailed = true;
    try {
        auto document = std::make_unique<QPDF>();
        document->setSuppressWarnings(true);
        document->processInputSource(std::make_shared<PDFFileInput>(file->handle(), description), password.c_str());
        // Attributes a page takes from the page tree travel with the page when it is copied.
        document->pushInheritedAttributesToPage();
        pages = document->getAllPages();
        qpdf = std::move(document);
        qpdfFailed = false;
        return Opening::opened;
    } catch (const std::exception& error) {
        // The password itself never goes to the log.
        const bool wrongPassword = refusesPassword(password);
        if (wrongPassword)
            qCDebug(lcPdf, "%s needs another password", description.c_str());
        else
            qCDebug(lcPdf, "%s could not be opened for editing: %s", description.c_str(), error.what());
        return wrongPassword ? Opening::wrongPassword : Opening::failed;
    }
}

// Whether the file is one that this password does not open, rather than a broken one. Asked
// only after an open failed, through qpdf's C interface: it gives the failure's kind as a code,
// where the C++ one would need its exception's type.
bool PDFDocument::Private::refusesPassword(const std::string& password) const
{
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(file->handle());
    qpdf_data probe = qpdf_init();
    qpdf_silence_errors(probe);
    qpdf_set_suppress_warnings(probe, QPDF_TRUE);
    bool refused = false;
    if (qpdf_read(probe, path.constData(), password.c_str()) & QPDF_ERRORS)
        refused = qpdf_get_error_code(probe, qpdf_get_error(probe)) == qpdf_e_password;
    qpdf_cleanup(&probe);
    return refused;
}

QPDFAcroFormDocumentHelper* PDFDocument::Private::formHelper()
{
    if (!forms && qpdfDocument())
        forms = std::make_unique<QPDFAcroFormDocumentHelper>(*qpdf);
    return forms.get();
}

PDFDocument::Private::~Private()
{
    // The helper refers to the document.
    forms.reset();
    qpdf.reset();
}
