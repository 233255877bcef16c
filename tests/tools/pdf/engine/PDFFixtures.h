#pragma once

#include "framework/jobs/JobContext.h"

#include "../../../framework/jobs/JobEngineFixture.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Small real files for the PDF engine's tests, and the command-line tools
// that check what it wrote.
namespace PDFFixtures {

constexpr QSizeF letter(612, 792);

// A PDF of one page per size (in points), each page showing its number.
QString writePDF(const QString& path, const QList<QSizeF>& pages);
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
};
