#include "tools/pdf/engine/PDFDestinations.h"
#include "tools/pdf/engine/PDFDocument.h"
#include "tools/pdf/engine/PDFDocumentPrivate.h"
#include "tools/pdf/engine/PDFImagePage.h"

#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// Whole numbers are written as integers; 595.28 stays 595.28.
QPDFObjectHandle pdfNumber(double value)
{
    if (value == std::round(value))
        return QPDFObjectHandle::newInteger((long long)std::llround(value));
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return QPDFObjectHandle::newReal(text.toStdString());
}

QPDFObjectHandle imageStream(QPDF& pdf, const QByteArray& data, QSize size, const char* colorSpace,
                             const char* filter)
{
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(size.width()));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(size.height()));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colorSpace));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    stream.replaceStreamData(data.toStdString(),
                             filter ? QPDFObjectHandle::newName(filter) : QPDFObjectHandle::newNull(),
                             QPDFObjectHandle::newNull());
    return stream;
}

// The pixels as bytes of rgb and of alpha, row by row without padding.
std::pair<QByteArray, QByteArray> splitChannels(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QByteArray rgb;
    QByteArray alpha;
    rgb.reserve(qsizetype(image.width()) * image.height() * 3);
    alpha.reserve(qsizetype(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            rgb.append(char(qRed(line[x])));
            rgb.append(char(qGreen(line[x])));
            rgb.append(char(qBlue(line[x])));
            alpha.append(char(qAlpha(line[x])));
        }
    }
    return {rgb, alpha};
}

} // namespace

class PDFOutputDocument::Private {
public:
    QPDF pdf;
    std::unique_ptr<QPDFAcroFormDocumentHelper> forms;
    // Sources whose pages were copied: their data is read when the file is written.
    std::vector<std::shared_ptr<PDFDocument>> sources;
    // A source page → its first copy here, for the outline entries that point at it.
    std::map<std::pair<const PDFDocument*, QPDFObjGen>, QPDFObjectHandle> copies;

    void copyOutline();

    QPDFAcroFormDocumentHelper& formHelper()
    {
        if (!forms)
            forms = std::make_unique<QPDFAcroFormDocumentHelper>(pdf);
        return *forms;
    }
};

PDFOutputDocument::PDFOutputDocument() : d_(std::make_unique<Private>())
{
    d_->pdf.setSuppressWarnings(true);
    d_->pdf.emptyPDF();
}

PDFOutputDocument::PDFOutputDocument(PDFOutputDocument&&) noexcept = default;

PDFOutputDocument::~PDFOutputDocument()
{
    if (d_)
        d_->forms.reset();
}

qint64 PDFOutputDocument::pageCount() const
{
    try {
        return qint64(d_->pdf.getAllPages().size());
    } catch (const std::exception&) {
        return 0;
    }
}

bool PDFOutputDocument::appendCopy(const std::shared_ptr<PDFDocument>& source, qint64 pageIndex, qint64 rotationDelta)
{
    if (!source)
        return false;
    PDFDocument::Private& from = source->d();
    if (!from.qpdfDocument() || pageIndex < 0 || pageIndex >= qint64(from.pages.size()))
        return false;
    try {
        QPDFObjectHandle original = from.pages[size_t(pageIndex)];
        d_->pdf.addPage(original, false);
        // A page added a second time goes in as a copy of the first copy: work on the page really
        // inserted, and turn it from the source page's rotation, not from the earlier copy's.
        QPDFObjectHandle inserted = d_->pdf.getAllPages().back();
        d_->copies.emplace(std::pair{source.get(), original.getObjGen()}, inserted);
        const qint64 rotation = normalizedRotation(pageRotation(original) + rotationDelta);
        if (rotation != pageRotation(inserted))
            inserted.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotation));
        if (inserted.getKey("/Annots").isArray()) {
            // Each copy gets annotations of its own, and form fields come along with their widgets.
            std::set<QPDFObjGen> fields;
            d_->formHelper().fixCopiedAnnotations(inserted, original, *from.formHelper(), &fields);
        }
    } catch (const std::exception&) {
        return false;
    }
    keepRestrictionsOf(source);
    return true;
}

void PDFOutputDocument::keepRestrictionsOf(const std::shared_ptr<PDFDocument>& source)
{
    if (std::find(d_->sources.begin(), d_->sources.end(), source) == d_->sources.end())
        d_->sources.push_back(source);
}

bool PDFOutputDocument::clearPages()
{
    if (d_->forms)
        return false;
    try {
        const std::vector<QPDFObjectHandle> pages = d_->pdf.getAllPages();
        for (const QPDFObjectHandle& page : pages)
            d_->pdf.removePage(page);
        // Only pages in the document may be pointed at; the next write makes
        // its outline from the pages copied after this.
        d_->copies.clear();
        d_->pdf.getRoot().removeKey("/Outlines");
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

namespace {

// Links a new outline item as the last child of parent.
void appendOutlineItem(QPDFObjectHandle parent, QPDFObjectHandle item)
{
    item.replaceKey("/Parent", parent);
    QPDFObjectHandle last = parent.getKey("/Last");
    if (last.isDictionary()) {
        last.replaceKey("/Next", item);
        item.replaceKey("/Prev", last);
    } else {
        parent.replaceKey("/First", item);
    }
    parent.replaceKey("/Last", item);
    QPDFObjectHandle count = parent.getKey("/Count");
    parent.replaceKey("/Count", QPDFObjectHandle::newInteger((count.isInteger() ? count.getIntValue() : 0) + 1));
}

} // namespace

// The sources' outline entries that point at copied pages, each source's in its
// order and the sources in the order their pages came. An entry whose page was
// left out goes; its kept children move up to its place.
void PDFOutputDocument::Private::copyOutline()
{
    QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    root.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    std::function<void(const PDFDocument*, QPDF&, std::vector<QPDFOutlineObjectHelper>, QPDFObjectHandle)> copyItems =
        [&](const PDFDocument* source, QPDF& from, std::vector<QPDFOutlineObjectHelper> items, QPDFObjectHandle parent) {
            for (QPDFOutlineObjectHelper& item : items) {
                // Resolved here: qpdf's own lookup stops at a named destination that is a dictionary.
                QPDFObjectHandle original = outlineItemDestination(from, item.getObjectHandle());
                QPDFObjectHandle page = original.isArray() ? original.getArrayItem(0) : original;
                const auto copy = page.isDictionary() ? copies.find({source, page.getObjGen()}) : copies.end();
                if (copy == copies.end()) {
                    copyItems(source, from, item.getKids(), parent);
                    continue;
                }
                QPDFObjectHandle dest = QPDFObjectHandle::newArray();
                dest.appendItem(copy->second);
                if (original.getArrayNItems() > 1) {
                    for (int i = 1; i < original.getArrayNItems(); ++i)
                        dest.appendItem(original.getArrayItem(i).shallowCopy());
                } else {
                    dest.appendItem(QPDFObjectHandle::newName("/Fit"));
                }
                QPDFObjectHandle entry = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
                entry.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(item.getTitle()));
                entry.replaceKey("/Dest", dest);
                appendOutlineItem(parent, entry);
                copyItems(source, from, item.getKids(), entry);
            }
        };
    for (const std::shared_ptr<PDFDocument>& source : sources) {
        QPDF* from = source->d().qpdfDocument();
        if (!from)
            continue;
        QPDFOutlineDocumentHelper outlines(*from);
        if (outlines.hasOutlines())
            copyItems(source.get(), *from, outlines.getTopLevelOutlines(), root);
    }
    if (root.getKey("/First").isDictionary())
        pdf.getRoot().replaceKey("/Outlines", root);
}

bool PDFOutputDocument::appendImagePage(const PDFImagePage& page)
{
    if (page.mediaBox.width() <= 0 || page.mediaBox.height() <= 0 || page.pixelSize.isEmpty())
        return false;
    try {
        QPDF& pdf = d_->pdf;
        QPDFObjectHandle image;
        if (!page.jpegData.isEmpty()) {
            image = imageStream(pdf, page.jpegData, page.pixelSize, "/DeviceRGB", "/DCTDecode");
        } else {
            // Stored uncompressed here; the writer deflates it, so it stays lossless.
            const auto [rgb, alpha] = splitChannels(page.image);
            image = imageStream(pdf, rgb, page.pixelSize, "/DeviceRGB", nullptr);
            image.getDict().replaceKey("/SMask", imageStream(pdf, alpha, page.pixelSize, "/DeviceGray", nullptr));
        }
        const auto number = [](double value) { return QString::fromStdString(pdfNumber(value).unparse()); };
        const QRectF whole(QPointF(0, 0), page.mediaBox);
        const QRectF drawn = page.placement.value_or(whole);
        // PDF space starts at the bottom-left.
        const QString content = QStringLiteral("1 1 1 rg 0 0 %1 %2 re f q %3 0 0 %4 %5 %6 cm /Im0 Do Q\n")
                                    .arg(number(whole.width()), number(whole.height()), number(drawn.width()),
                                         number(drawn.height()), number(drawn.x()),
                                         number(whole.height() - drawn.y() - drawn.height()));
        QPDFObjectHandle contents = QPDFObjectHandle::newStream(&pdf, content.toStdString());

        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Im0", image);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        QPDFObjectHandle box = QPDFObjectHandle::newArray();
        box.appendItem(QPDFObjectHandle::newInteger(0));
        box.appendItem(QPDFObjectHandle::newInteger(0));
        box.appendItem(pdfNumber(page.mediaBox.width()));
        box.appendItem(pdfNumber(page.mediaBox.height()));

        QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        dict.replaceKey("/MediaBox", box);
        dict.replaceKey("/Resources", resources);
        dict.replaceKey("/Contents", contents);
        pdf.addPage(pdf.makeIndirectObject(dict), false);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::optional<QSizeF> PDFOutputDocument::firstPageDisplaySize() const
{
    try {
        const std::vector<QPDFObjectHandle>& pages = d_->pdf.getAllPages();
        if (pages.empty())
            return std::nullopt;
        return pageDisplaySize(pages.front());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

PDFWriteResult PDFOutputDocument::write(const QString& path)
{
    try {
        d_->copyOutline();
    } catch (const std::exception&) {
        // An outline that cannot be read costs the outline, not the file.
        d_->pdf.getRoot().removeKey("/Outlines");
    }
    // A source's owner restrictions (and its owner password) carry over.
    QPDF* restricted = nullptr;
    for (const std::shared_ptr<PDFDocument>& source : d_->sources) {
        QPDF* from = source->d().qpdfDocument();
        if (from && from->isEncrypted()) {
            restricted = from;
            break;
        }
    }
    if (!restricted)
        return writeQPDF(d_->pdf, path);
    return writeQPDF(d_->pdf, path, [restricted](QPDFWriter& writer) { writer.copyEncryptionParameters(*restricted); });
}
