#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>

// Text pages and scans of them for the text tests.
namespace PDFTextFixtures {

extern const QString englishParagraph;
extern const QString vietnameseParagraph;

// One Letter page per text, drawn as text in DejaVu Sans 24 pt.
QString writeTextPDF(const QString& path, const QStringList& texts);
// One Letter page per paragraph, each a 200-DPI picture of the paragraph in
// DejaVu Sans 24 pt and nothing else: what a scanner gives.
QString writeScan(const QString& path, const QStringList& paragraphs);
// A one-page scan laid on its side with /Rotate 90, the picture drawn turned
// so that the page shows upright.
QString writeTurnedScan(const QString& path, const QString& paragraph);
// Changes the file in place through libqpdf.
void editPDF(const QString& path, const std::function<void(QPDF&, std::vector<QPDFObjectHandle>&)>& edit);

// Edit distance between the two texts (white space runs made one space,
// Unicode composed) over the expected text's length.
double characterErrorRate(const QString& read, const QString& expected);

} // namespace PDFTextFixtures
