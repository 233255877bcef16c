// The searchable copy of a generated scan (20 pages unless --pages N), against
// `ocrmypdf --force-ocr -l vie+eng` on the same file: the time ratio and how
// many of the known words each output gives back (pdftotext).

#include "BenchRegistry.h"
#include "PDFBenchSupport.h"

#include "tools/pdf/engine/PDFText.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace pdfbench;

namespace {

// This benchmark paints known sentences into page-sized pictures, has PDFEngine and ocrmypdf each
// make a searchable PDF from them, and compares both time and recognised words. The sentences are
// the only source of truth: pageText picks them by page number, writeScan draws them, and
// wordRecall later calls pageText again to learn what should have been found. Nothing about the
// expected text is stored, so pageText must give the same result for the same page throughout a
// run. Recall is worked out after the timing and only printed, without affecting the exit status.
const QStringList sentences = {
    QStringLiteral("Hôm nay trời đẹp, chúng tôi đến thư viện để đọc sách."),
    QStringLiteral("The quick brown fox jumps over the lazy dog."),
    QStringLiteral("Tiếng Việt có nhiều dấu thanh và dấu phụ."),
    QStringLiteral("Scanned pages become text that can be searched."),
    QStringLiteral("Báo cáo tài chính quý ba đã được gửi cho khách hàng."),
    QStringLiteral("Invoices, receipts and letters are kept for seven years."),
};

QString pageText(int page)
{
    QStringList lines;
    // Eight lines drawn from six sentences, starting one further on with each page and wrapping
    // round. Page 4 takes sentences 4, 5, 0, 1, 2, 3, 4, 5, so two of them appear twice on every
    // page.
    for (int i = 0; i < 8; ++i)
        lines.append(sentences[(page + i) % sentences.size()]);
    return lines.join(QLatin1Char(' '));
}

// Each page a 200-DPI picture of its text, nothing else.
bool writeScan(const QString& path, int pageCount)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so with no margins the 612 by 792
    // rectangle below covers the page exactly.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    QPainter painter(&writer);
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0)
            writer.newPage();
        // 1700 by 2200 pixels at 200 DPI is 8.5 by 11 inches, the same as 612 by 792 points, so
        // the picture fills the page without distortion.
        QImage image(1700, 2200, QImage::Format_RGB32);
        // QImage takes dots per metre: 200 / 0.0254 rounds to 7874. It is set before the text
        // painter starts because point sizes scale with it; 14 points come to about 39 pixels.
        image.setDotsPerMeterX(qRound(200 / 0.0254));
        image.setDotsPerMeterY(qRound(200 / 0.0254));
        image.fill(Qt::white);
        QPainter text(&image);
        text.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        // The rectangle leaves 200 pixels, one inch, free on each side, and the joined sentences
        // wrap inside it.
        text.drawText(QRectF(200, 200, 1300, 1800), Qt::TextWordWrap, pageText(page));
        text.end();
        painter.drawImage(QRectF(0, 0, 612, 792), image);
    }
    return painter.end();
}

QStringList words(const QString& text)
{
    // Composing to form C lets an accented Vietnamese letter match whether it was stored as one
    // character or as a base letter plus marks. Full stops and commas are separators, so "sách."
    // counts as "sách"; case still matters.
    return text.normalized(QString::NormalizationForm_C)
        .split(QRegularExpression(QStringLiteral("[\\s.,]+")), Qt::SkipEmptyParts);
}

// The share of the known words, counted with repeats, that the PDF's text gives.
double wordRecall(const QString& pdf, int pageCount)
{
    // The "-" makes pdftotext write to standard output, which is what gets counted. If the tool
    // fails, recall is reported as 0.
    const auto text = runPeer(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text)
        return 0;
    // A count per word, not just its presence, with each match using one up. "dấu" stands twice in
    // its sentence, so an output that gives it once scores one hit of two. Word order and page
    // don't matter.
    QHash<QString, int> found;
    for (const QString& word : words(QString::fromUtf8(*text)))
        ++found[word];
    qsizetype known = 0;
    qsizetype hits = 0;
    for (int page = 0; page < pageCount; ++page) {
        for (const QString& word : words(pageText(page))) {
            ++known;
            if (found.value(word) > 0) {
                --found[word];
                ++hits;
            }
        }
    }
    return known ? double(hits) / double(known) : 0;
}

int runSearchable(const QStringList& arguments)
{
    const int runs = runsFrom(arguments, 1);
    // Twenty pages by default; fewer with --pages N on a busy machine, where the peer takes minutes.
    const qsizetype pagesAt = arguments.indexOf(QStringLiteral("--pages"));
    // Without a value after --pages the count stays 20. A value that isn't a number parses as 0
    // and is raised to 1, so there is at least one page.
    const int pageCount =
        pagesAt >= 0 && pagesAt + 1 < arguments.size() ? std::max(1, arguments[pagesAt + 1].toInt()) : 20;
    const QString ocrmypdf = peerProgram(QStringLiteral("ocrmypdf"));
    if (ocrmypdf.isEmpty())
        return 2;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("scan.pdf"));
    if (!writeScan(source, pageCount))
        return 2;
    QList<qint64> all;
    for (int page = 0; page < pageCount; ++page)
        all.append(page);

    int run = 0;
    QString ours;
    Timings t;
    const auto oursRound = [&] {
        const QString folder = dir.filePath(QStringLiteral("ours-%1").arg(run++));
        QDir().mkpath(folder);
        JobContext context = contextFor(folder);
        context.noteTemplates.ocrPagesFormat = QStringLiteral("%d OCR pages");
        const auto artifact =
            PDFEngine::makeSearchablePDF(QUrl::fromLocalFile(source), all, PDFOCRLanguage::vietnameseAndEnglish, context);
        // The path outlives the round because wordRecall reads this file after the timing; with
        // several runs, the last successful one is measured.
        if (artifact)
            ours = artifact->url->toLocalFile();
        return artifact.has_value();
    };
    const QString peer = dir.filePath(QStringLiteral("peer.pdf"));
    const auto peerRound = [&] {
        return runPeer(ocrmypdf, {QStringLiteral("--force-ocr"), QStringLiteral("-l"), QStringLiteral("vie+eng"),
                                  QStringLiteral("-q"), source, peer})
            .has_value();
    };
    t = interleaved(runs, oursRound, peerRound, false);
    const int status = report(QStringLiteral("pdfSearchable: a searchable copy of a %1-page scan").arg(pageCount), t,
                              QStringLiteral("ocrmypdf --force-ocr -l vie+eng"));
    // Recall is read only when report returned 0, and pdftotext runs here, outside the timed
    // rounds.
    if (status == 0)
        QTextStream(stdout) << QStringLiteral("  word recall: ours %1, peer %2\n")
                                   .arg(wordRecall(ours, pageCount), 0, 'f', 3)
                                   .arg(wordRecall(peer, pageCount), 0, 'f', 3);
    return status;
}

} // namespace

BRIMORA_BENCH(pdfSearchable, "searchable copy of a generated scan (20 pages, --pages N) vs ocrmypdf --force-ocr -l vie+eng",
              runSearchable);
