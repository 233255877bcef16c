#pragma once

#include "framework/jobs/JobContext.h"

#include "../../../framework/jobs/JobEngineFixture.h"

#include <QList>

#include <expected>
#include <functional>
#include <optional>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Small real files for the PDF engine's tests, and the command-line tools
// that check what it wrote.
namespace PDFFixtures {

constexpr QSizeF letter(612, 792);

// A PDF of one page per size (in points), each page showing its number.
QString writePDF(const QString& path, const QList<QSizeF>& pages);
// Letter pages with a line of text over a large lossless picture of noise
// (which no JPEG keeps small); the second page turned by 90 degrees.
QString writeNoisyPDF(const QString& path, int pages);
// A photo of size with a red top-left quarter (as stored), as JPEG.
QString writePhoto(const QString& path, QSize size);
// Runs a program to its end and returns its standard output; a failure fails the test.
QString run(const QString& program, const QStringList& arguments);
// Each page's rotation as pdfinfo reads it, for pages first...last.
QList<int> rotations(const QString& pdf, int first, int last);
// "612 x 792" and so on, as pdfinfo reads one page.
QString pageSize(const QString& pdf, int page);
int pageCount(const QString& pdf);
// The rows of pdfimages -list as their columns.
QList<QStringList> images(const QString& pdf);

// Runs a program to its end and returns its exit code (-1 when it did not run).
int exitCode(const QString& program, const QStringList& arguments);
// pdftotext of pages first...last; password opens a protected file.
QString text(const QString& pdf, int first, int last, const QString& password = {});
// pdftotext -raw of one page: the text in drawing order. Its default layout
// reads evenly spaced one-letter words as one word ("1/9" for "1 / 9").
QString rawText(const QString& pdf, int page);
// One page as pdftoppm draws it at dpi (the page as displayed).
QImage render(const QString& pdf, int page, int dpi);

// A PDF made with libqpdf: a Letter page with an outline entry pointing at it,
// a link annotation and a text field "customer"; a Letter page with /Rotate 90;
// a page with a 400 × 500 crop box inside a Letter media box.
QString writeRichPDF(const QString& path);

// What a rewrite must keep: outline titles and field names as qpdf's JSON
// reads them, each page's annotation subtypes, and pdfinfo's sizes and
// rotations.
struct Structure {
    QStringList outlines;
    QStringList fields;
    QList<QStringList> annotations;
    QStringList pages;

    friend bool operator==(const Structure&, const Structure&) = default;
};
Structure structure(const QString& pdf, const QString& password = {});

} // namespace PDFFixtures

// Inputs beside their outputs under the test home, and the context a job's
// work would be given for them.
class PDFEngineTest : public JobEngineFixture {
protected:
    QString folder() const { return home.path(); }
    QString file(const QString& name) const { return home.path() + QLatin1Char('/') + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(file(name)); }
    JobContext context() const;
    // Every entry of the folder, hidden ones too.
    QStringList entries() const;
    // The result of operation run on a worker with a job's context and
    // cancelled from inside its first progress report (nothing when it never
    // reports).
    static std::optional<std::expected<Artifact, JobError>> cancelledAtFirstReport(
        const JobContext& context, const std::function<std::expected<Artifact, JobError>(const JobContext&)>& operation);
};
