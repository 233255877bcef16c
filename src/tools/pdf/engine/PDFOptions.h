#pragma once

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// The choices of the PDF workflows. Each enumeration is stored as its case name;
// the list of all cases is the order every picker shows, and reading a stored
// text matches the whole text exactly.
enum class PDFCompressionPreset { highQuality, balanced, smallest };
enum class PDFImageExportFormat { png, jpeg, heic, tiff };
enum class PDFPageSizePreset { original, a4, letter };
enum class PDFOCRMode { smartAuto, embeddedOnly, forceOCR };
enum class PDFOCRLanguage { vietnameseAndEnglish, englishOnly, autoDetect };
enum class PDFPageNumberStyle { numberAndTotal, pageOfTotal, viPageOfTotal, numberOnly };
enum class PDFPageNumberPosition { bottomCenter, bottomRight, bottomLeft, topRight };
enum class PDFWatermarkColor { gray, red, blue, indigo, black };
enum class PDFWatermarkPosition { center, tiled, topRight, bottomRight };

QString toString(PDFCompressionPreset value);
std::optional<PDFCompressionPreset> pdfCompressionPresetFromString(const QString& text);
QList<PDFCompressionPreset> allCompressionPresets();
QString toString(PDFImageExportFormat value);
std::optional<PDFImageExportFormat> pdfImageExportFormatFromString(const QString& text);
QList<PDFImageExportFormat> allImageExportFormats();
QString toString(PDFPageSizePreset value);
std::optional<PDFPageSizePreset> pdfPageSizePresetFromString(const QString& text);
QList<PDFPageSizePreset> allPageSizePresets();
QString toString(PDFOCRMode value);
std::optional<PDFOCRMode> pdfOCRModeFromString(const QString& text);
QList<PDFOCRMode> allOCRModes();
QString toString(PDFOCRLanguage value);
std::optional<PDFOCRLanguage> pdfOCRLanguageFromString(const QString& text);
QList<PDFOCRLanguage> allOCRLanguages();
QString toString(PDFPageNumberStyle value);
std::optional<PDFPageNumberStyle> pdfPageNumberStyleFromString(const QString& text);
QList<PDFPageNumberStyle> allPageNumberStyles();
QString toString(PDFPageNumberPosition value);
std::optional<PDFPageNumberPosition> pdfPageNumberPositionFromString(const QString& text);
QList<PDFPageNumberPosition> allPageNumberPositions();
QString toString(PDFWatermarkColor value);
std::optional<PDFWatermarkColor> pdfWatermarkColorFromString(const QString& text);
QList<PDFWatermarkColor> allWatermarkColors();
QString toString(PDFWatermarkPosition value);
std::optional<PDFWatermarkPosition> pdfWatermarkPositionFromString(const QString& text);
QList<PDFWatermarkPosition> allWatermarkPositions();

// What a compression preset renders at and how hard it compresses each page.
int renderDPI(PDFCompressionPreset preset);
double jpegQuality(PDFCompressionPreset preset);

// "PNG", "JPEG" … as error messages name the format.
QString formatName(PDFImageExportFormat format);
// The file extension: the case name itself ("jpeg", never "jpg").
QString fileExtension(PDFImageExportFormat format);
// The MIME name of the files written.
QString contentTypeName(PDFImageExportFormat format);
// Only lossy formats are given a quality.
bool isLossy(PDFImageExportFormat format);

// The page for an image of pixelSize, in points. A landscape image is strictly
// wider than tall; a square one counts as portrait. For `original` a positive
// margin widens each side by twice the margin.
QSizeF pageSize(PDFPageSizePreset preset, QSize pixelSize, double margin);

// "3 / 12", "Page 3 of 12", "Trang 3 / 12" or "3": fixed wording, never looked up.
QString label(PDFPageNumberStyle style, qint64 page, qint64 total);

// The workflows of the PDF page, in the order of their tab buttons. Navigation
// names a tab by its stored form, the workflow's English title.
enum class PDFStudioTab { merge, organize, compress, protect, pdfToImages, imagesToPDF, stamp, ocr };

QString toString(PDFStudioTab tab);
std::optional<PDFStudioTab> pdfStudioTabFromString(const QString& text);
QList<PDFStudioTab> allPDFStudioTabs();
