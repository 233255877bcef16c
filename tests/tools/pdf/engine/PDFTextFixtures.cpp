/*
 * Writes PDFs whose text is known in advance, either as real text or as a picture of it, and
 * measures how far a text read back is from the one expected. The page writers share one font, one
 * page size and one loop, and differ only in the drawing function they pass in. A scan is first
 * painted into a 200 DPI image and then placed over the whole page, so the PDF holds no text.
 * editPDF works on finished files, so a writer must have closed its file before the call.
 */
#include "PDFTextFixtures.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>
#include <numeric>

#include <gtest/gtest.h>

#include <qpdf/QPDFWriter.hh>

namespace PDFTextFixtures {

const QString englishParagraph = QStringLiteral(
    "The quick brown fox jumps over the lazy dog. Scanned pages become text that can be searched and copied.");
const QString vietnameseParagraph = QStringLiteral(
    "Hôm nay trời đẹp, chúng tôi đến thư viện để đọc sách. Tiếng Việt có nhiều dấu thanh.");

namespace {

constexpr QSizeF letter(612, 792);

// The size is in points, so each paint device converts it by its own resolution: 24 units in the
// 72 dpi PDF, about 67 pixels in the 200 DPI image. Both come out equally large on paper.
QFont pageFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(24);
    return font;
}

// The paragraph on a white Letter page at 200 DPI, wrapped inside one-inch margins.
QImage scannedPage(const QString& paragraph)
{
    const double scale = 200.0 / 72.0;
    // 612 × 200 / 72 = 1700 and 792 × 200 / 72 = 2200 pixels.
    QImage image(QSize(qRound(letter.width() * scale), qRound(letter.height() * scale)), QImage::Format_RGB32);
    // 200 dots per inch is 7874 per metre. It has to be set before the painter opens, because the
    // font's pixel size is worked out from it.
    image.setDotsPerMeterX(qRound(200 / 0.0254));
    image.setDotsPerMeterY(qRound(200 / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(pageFont());
    painter.drawText(QRectF(200, 200, image.width() - 400, image.height() - 400), Qt::TextWordWrap, paragraph);
    return image;
}

// Called before a painter opens on the writer, so the first page already has these settings.
// ExactMatch keeps the size as given instead of snapping it to a standard size close by.
void startWriter(QPdfWriter& writer, QSizeF size)
{
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
}

// One Letter page for each text, drawn by draw.
QString writeLetterPages(const QString& path, const QStringList& texts,
                         const std::function<void(QPainter&, const QString&)>& draw)
{
    QPdfWriter writer(path);
    startWriter(writer, letter);
    QPainter painter(&writer);
    // Opening the painter already starts the first page, so newPage comes only between texts. An
    // empty list still leaves one blank page.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            writer.newPage();
        draw(painter, texts[i]);
    }
    painter.end();
    return path;
}

} // namespace

QString writeTextPDF(const QString& path, const QStringList& texts)
{
    return writeLetterPages(path, texts, [](QPainter& painter, const QString& text) {
        painter.setFont(pageFont());
        painter.drawText(QRectF(72, 72, letter.width() - 144, letter.height() - 144), Qt::TextWordWrap, text);
    });
}

QString writeScan(const QString& path, const QStringList& paragraphs)
{
    return writeLetterPages(path, paragraphs, [](QPainter& painter, const QString& paragraph) {
        painter.drawImage(QRectF(QPointF(0, 0), letter), scannedPage(paragraph));
    });
}

QString writeTurnedScan(const QString& path, const QString& paragraph)
{
    {
        QPdfWriter writer(path);
        startWriter(writer, letter.transposed());
        QPainter painter(&writer);
        // A quarter turn back: the page's clockwise /Rotate stands it upright again.
        painter.translate(0, letter.width());
        // After the shift and the turn, a picture point (x, y) lands at (y, 612 - x) on the 792 ×
        // 612 page. The picture's top edge thus runs up the left side, which the clockwise /Rotate
        // brings back to the top.
        painter.rotate(-90);
        painter.drawImage(QRectF(QPointF(0, 0), letter), scannedPage(paragraph));
    }
    // The block above has ended, so painter and writer are destroyed and the file is complete
    // before qpdf opens it.
    editPDF(path, [](QPDF&, std::vector<QPDFObjectHandle>& pages) {
        pages[0].replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
    });
    return path;
}

void editPDF(const QString& path, const std::function<void(QPDF&, std::vector<QPDFObjectHandle>&)>& edit)
{
    // qpdf still reads from the source while it writes, so the result goes to a second file that
    // replaces the first afterwards.
    const QString edited = path + QStringLiteral(".edited");
    {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        // The handles in pages refer to objects of pdf, so changing a page through them changes
        // what is written below.
        edit(pdf, pages);
        const QByteArray name = QFile::encodeName(edited);
        QPDFWriter writer(pdf, name.constData());
        writer.write();
    }
    // QFile::rename does not overwrite, so the old file has to go first. The block above has
    // closed it by then. A failed ASSERT leaves only this function, and the calling test goes on.
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(edited, path));
}

double characterErrorRate(const QString& read, const QString& expected)
{
    const auto prepare = [](const QString& text) {
        // Code points are compared, not UTF-16 units, and composing first makes a Vietnamese
        // letter with its marks count as one character where Unicode has a single code for it.
        return text.simplified().normalized(QString::NormalizationForm_C).toUcs4();
    };
    const QList<uint> a = prepare(read);
    const QList<uint> b = prepare(expected);
    // One row of the edit distance table: after i characters of the read text, row[j] is the
    // distance to the first j expected ones. For "cat" against "cart" it goes from 0 1 2 3 4 to 3
    // 2 1 1 1, so the rate is 1 / 4 = 0.25.
    std::vector<qsizetype> row(size_t(b.size()) + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            // The three choices are dropping a read character, adding an expected one, and
            // matching or replacing. diagonal holds the previous row's value at j - 1, which has
            // already been overwritten in row.
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    // An empty expected text gives 0 or 1 instead of a division by zero. The rate can exceed 1
    // when far more was read than expected.
    return b.isEmpty() ? double(!a.isEmpty()) : double(row.back()) / double(b.size());
}

} // namespace PDFTextFixtures
