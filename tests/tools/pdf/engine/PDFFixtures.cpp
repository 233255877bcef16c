/*
 * Builds small PDF and JPEG inputs for the engine's tests and reads results back through
 * command-line tools, so the expected values do not come from the engine itself. writePDF draws
 * the plain pages; writeNoisyPDF and writeRichPDF have it write a temporary base file, change that
 * through libqpdf and delete the base. The readers go through run, which fails the test when a
 * tool fails but still returns its output, so they then give empty or zero results. structure
 * gathers outlines, fields, annotations and page lines into one value that can be compared before
 * and after a rewrite.
 */
#include "PDFFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <thread>

#include <gtest/gtest.h>

// Must come before the first qpdf header, because those headers read the macro to decide whether
// the old PointerHolder type is still offered beside std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace PDFFixtures {

// The writer starts its first page when the painter begins, so the loop calls newPage() only from
// the second size on. An empty list therefore still gives one blank Letter page.
QString writePDF(const QString& path, const QList<QSizeF>& pages)
{
    QPdfWriter writer(path);
    // At 72 dots an inch one painter unit is one point, so the coordinates below can be compared
    // directly with page sizes such as 612 x 792.
    writer.setResolution(72);
    // Without margins the painter's origin is the page's own corner, which keeps the text and the
    // box at the positions given.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(pages.value(0, letter), QPageSize::Point));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // A new size applies to the page begun next, so it has to be set before newPage().
            writer.setPageSize(QPageSize(pages[i], QPageSize::Point));
            writer.newPage();
        }
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        painter.drawText(QPointF(72, 144), QStringLiteral("Page %1").arg(i + 1));
        // The box covers x 72 to 172 and y 200 to 250 from the top, so a point such as 120, 225
        // lies well inside it.
        painter.fillRect(QRectF(72, 200, 100, 50), Qt::blue);
    }
    // Ending the painter finishes the file, which callers open as soon as the path is returned.
    painter.end();
    return path;
}

// Draws the plain pages first, then gives each one its own random picture as an image XObject and
// appends the operators that paint it.
QString writeNoisyPDF(const QString& path, int pages)
{
    const QString base = path + QStringLiteral(".base.pdf");
    writePDF(base, QList<QSizeF>(pages, letter));
    QPDF pdf;
    pdf.processFile(QFile::encodeName(base).constData());
    std::vector<QPDFObjectHandle> all = pdf.getAllPages();
    for (size_t i = 0; i < all.size(); ++i) {
        const int w = 700;
        const int h = 900;
        // Three bytes a pixel: 700 x 900 x 3 is 1,890,000 bytes a page. The length has to agree
        // with the width, height, colour space and bit depth set below, and random bytes hardly
        // shrink under lossless compression.
        std::string noise(size_t(w) * h * 3, '\0');
        for (char& c : noise)
            c = char(QRandomGenerator::global()->bounded(256));
        QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, noise);
        image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(w));
        image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(h));
        image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        // The page index keeps the names apart (/Noise0, /Noise1), even if pages were to share one
        // resources dictionary.
        const std::string name = "/Noise" + std::to_string(i);
        QPDFObjectHandle resources = all[i].getKey("/Resources");
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        // A page without images may have no /XObject entry. The handle refers to the same
        // dictionary after it is stored, so adding the image to it afterwards still reaches the
        // page.
        if (!xobjects.isDictionary()) {
            xobjects = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
        }
        xobjects.replaceKey(name, image);
        // An image fills a unit square, so the matrix stretches it to 468 x 500 points with its
        // lower left corner at 72, 60. It reaches up to y 560, below the text's baseline at 792 -
        // 144 = 648. The false argument appends the operators after the existing content, and q
        // and Q keep the matrix from affecting anything else.
        all[i].addPageContents(QPDFObjectHandle::newStream(&pdf, "q 468 0 0 500 72 60 cm " + name + " Do Q\n"), false);
        if (i == 1)
            all[i].replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
    }
    const QByteArray fileName = QFile::encodeName(path);
    QPDFWriter writer(pdf, fileName.constData());
    writer.write();
    // qpdf reads stream data from its input as it needs it, so the base file can go only once
    // write() has finished.
    QFile::remove(base);
    return path;
}

// For 4000 x 3000 the red area is the first 2000 x 1500 stored pixels, which shows whether a
// reader turned the picture. JPEG shifts colours slightly, so compare them against thresholds
// rather than exact values.
QString writePhoto(const QString& path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), Qt::red);
    painter.end();
    EXPECT_TRUE(image.save(path, "JPEG", 90));
    return path;
}

// Waits up to two minutes. A program that cannot start, crashes, runs out of time or exits with
// any code but 0 fails the test, and that includes qpdf's code 3 for mere warnings. The
// expectation does not stop the test, so callers must cope with empty output.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(120000);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString() << ": "
        << process.readAllStandardError().toStdString();
    return output;
}

// A line such as "Page    2 rot:  90" adds 90, in the order pdfinfo prints the pages. The
// multiline option lets ^ and $ match at each line rather than only at the ends of the whole
// output.
QList<int> rotations(const QString& pdf, int first, int last)
{
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(first),
                                                         QStringLiteral("-l"), QString::number(last), pdf});
    QList<int> result;
    static const QRegularExpression line(QStringLiteral("^Page\\s+\\d+ rot:\\s+(\\d+)$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(info); it.hasNext();)
        result.append(it.next().captured(1).toInt());
    return result;
}

// From "Page    1 size:  612 x 792 pts (letter)" this keeps "612 x 792"; it is empty when no line
// matches.
QString pageSize(const QString& pdf, int page)
{
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                         QStringLiteral("-l"), QString::number(page), pdf});
    static const QRegularExpression line(QStringLiteral("^Page\\s+\\d+ size:\\s+(\\S+ x \\S+) pts"),
                                         QRegularExpression::MultilineOption);
    return line.match(info).captured(1);
}

// Without a matching line the captured text is empty and toInt() turns it into 0.
int pageCount(const QString& pdf)
{
    static const QRegularExpression line(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

QList<QStringList> images(const QString& pdf)
{
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    QList<QStringList> rows;
    // Two heading lines, then one line an image.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The output ends with a line break, so the split leaves an empty last line that must not
        // count as an image.
        if (!columns.isEmpty())
            rows.append(columns);
    }
    return rows;
}

} // namespace PDFFixtures

// Leaves the stop token and the progress callback as they are by default; cancelledAtFirstReport
// sets both on its own copy.
JobContext PDFEngineTest::context() const
{
    JobContext context;
    context.outputLocations = places();
    context.noteTemplates = {QStringLiteral("%n page(s)"), QStringLiteral("Page %d"), QStringLiteral("%n OCR page(s)"),
                             QStringLiteral("Saved %@"), QStringLiteral("Processed")};
    return context;
}

// The worker runs the operation until its first report reaches the gate. This thread waits for
// that, requests the stop and only then opens the gate, so the operation finds the stop already
// requested when it carries on. Opening first would let a quick operation finish uncancelled.
std::optional<std::expected<Artifact, JobError>> PDFEngineTest::cancelledAtFirstReport(
    const JobContext& context, const std::function<std::expected<Artifact, JobError>(const JobContext&)>& operation)
{
    Gate gate;
    std::stop_source stop;
    JobContext held = context;
    held.stopToken = stop.get_token();
    bool first = true;
    held.onProgress = [&](double) {
        // Only the first report goes to the gate; later ones return at once. The flag is a plain
        // bool, so reports must not come from several threads at the same time.
        if (std::exchange(first, false))
            gate.pass();
    };
    std::expected<Artifact, JobError> result = std::unexpected(JobError::systemFailure(QString()));
    std::thread worker([&] { result = operation(held); });
    const bool reported = gate.waitEntered();
    stop.request_stop();
    gate.open();
    // The worker uses locals of this function by reference and writes result, so it has to be
    // joined before result is read and on both ways out.
    worker.join();
    if (!reported)
        return std::nullopt;
    return result;
}

// Sorted by name so that a test can compare the whole list. Hidden files are included so that
// leftovers show up, while subfolders are not listed.
QStringList PDFEngineTest::entries() const
{
    return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

namespace PDFFixtures {

// Unlike run, this does not fail the test, so it suits programs that are expected to refuse their
// input. A crash or a timeout also gives -1.
int exitCode(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QString text(const QString& pdf, int first, int last, const QString& password)
{
    QStringList arguments = {QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"), QString::number(last)};
    if (!password.isEmpty())
        arguments << QStringLiteral("-upw") << password;
    // The final "-" sends the text to standard output, where run collects it; otherwise pdftotext
    // would write a file.
    return run(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
}

QString rawText(const QString& pdf, int page)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                                             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

// The picture passes through rendered.png beside the PDF, so a file of that name there is
// overwritten and then removed, and two renders in one folder must not overlap. With -singlefile
// the name carries no page number. At 100 dpi a Letter page is 850 x 1100 pixels.
QImage render(const QString& pdf, int page, int dpi)
{
    const QString prefix = QFileInfo(pdf).absolutePath() + QStringLiteral("/rendered");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
    QImage image(prefix + QStringLiteral(".png"));
    QFile::remove(prefix + QStringLiteral(".png"));
    return image.convertToFormat(QImage::Format_RGB32);
}

namespace {

// Takes the lower left and upper right corners in points, with y counted upwards from the bottom
// of the page as PDF does.
QPDFObjectHandle rectangle(double llx, double lly, double urx, double ury)
{
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(llx, lly, urx, ury));
}

} // namespace

QString writeRichPDF(const QString& path)
{
    const QString base = path + QStringLiteral(".base.pdf");
    writePDF(base, {letter, letter, letter});
    QPDF pdf;
    pdf.processFile(QFile::encodeName(base).constData());
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    pages[1].replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
    pages[2].replaceKey("/CropBox", rectangle(100, 150, 500, 650));

    QPDFObjectHandle link = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Link /Rect [72 600 300 650] /Border [0 0 0]"
        " /A << /S /URI /URI (https://example.com/) >> >>"));
    // One dictionary serves as both the form field and its widget on the page. It is an indirect
    // object because /Annots and /Fields must both refer to the same one.
    QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (customer) /V (Ann) /F 4 /Rect [72 500 300 530] >>"));
    field.replaceKey("/P", pages[0]);
    pages[0].replaceKey("/Annots", QPDFObjectHandle::newArray({link, field}));
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle form = QPDFObjectHandle::parse(
        "<< /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
    form.replaceKey("/Fields", QPDFObjectHandle::newArray({field}));
    root.replaceKey("/AcroForm", form);

    // The outline root and its entry point at each other, which only works between indirect
    // objects. As there is a single entry, it is both /First and /Last.
    QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 1 >>"));
    QPDFObjectHandle entry = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Chapter One) >>"));
    entry.replaceKey("/Parent", outlines);
    entry.replaceKey("/Dest", QPDFObjectHandle::newArray({pages[0], QPDFObjectHandle::newName("/Fit")}));
    outlines.replaceKey("/First", entry);
    outlines.replaceKey("/Last", entry);
    root.replaceKey("/Outlines", outlines);

    const QByteArray fileName = QFile::encodeName(path); // the writer keeps the pointer until write()
    QPDFWriter writer(pdf, fileName.constData());
    writer.write();
    QFile::remove(base);
    return path;
}

// Reads the file three ways: qpdf's JSON for outlines and fields, libqpdf for annotations and
// pdfinfo for the page lines.
Structure structure(const QString& pdf, const QString& password)
{
    Structure result;
    QStringList arguments = {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"),
                             QStringLiteral("--json-key=acroform")};
    if (!password.isEmpty())
        arguments << QStringLiteral("--password=") + password;
    const QJsonObject json = QJsonDocument::fromJson(run(QStringLiteral("qpdf"), arguments << pdf).toUtf8()).object();
    // Reads the top level only; entries nested below another are not collected.
    for (const QJsonValue outline : json.value(QStringLiteral("outlines")).toArray())
        result.outlines.append(outline.toObject().value(QStringLiteral("title")).toString());
    for (const QJsonValue field : json.value(QStringLiteral("acroform")).toObject().value(QStringLiteral("fields")).toArray())
        result.fields.append(field.toObject().value(QStringLiteral("fullname")).toString());

    QPDF document;
    document.processFile(QFile::encodeName(pdf).constData(), password.toUtf8().constData());
    // Plain objects rather than qpdf's helper classes: their inline type information
    // names the library's, and the library is loaded only on its first call.
    for (QPDFObjectHandle page : document.getAllPages()) {
        QStringList subtypes;
        QPDFObjectHandle annotations = page.getKey("/Annots");
        for (int i = 0; annotations.isArray() && i < annotations.getArrayNItems(); ++i) {
            QPDFObjectHandle subtype = annotations.getArrayItem(i).getKey("/Subtype");
            if (subtype.isName())
                subtypes.append(QString::fromStdString(subtype.getName()));
        }
        // A page without annotations adds an empty list, so the index in the outer list remains
        // the page index.
        result.annotations.append(subtypes);
    }
    // The number of lists just gathered is the page count, so this has to follow the loop to make
    // pdfinfo cover the whole document.
    QStringList info = {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                        QString::number(result.annotations.size())};
    if (!password.isEmpty())
        info << QStringLiteral("-upw") << password;
    static const QRegularExpression line(QStringLiteral("^Page\\s+\\d+ (?:size|rot):.*$"),
                                         QRegularExpression::MultilineOption);
    // Keeps whole lines, one for size and one for rotation, so a three-page file gives six
    // entries.
    for (auto it = line.globalMatch(run(QStringLiteral("pdfinfo"), info << pdf)); it.hasNext();)
        result.pages.append(it.next().captured(0));
    return result;
}

} // namespace PDFFixtures
