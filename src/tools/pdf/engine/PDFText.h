#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"
#include "imaging/TextRecognitionEngine.h"
#include "tools/pdf/engine/PDFEngineError.h"
#include "tools/pdf/engine/PDFRecords.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <optional>
#include <vector>

// The text of PDF pages: read from the page, or recognised from a rendering
// of it, and laid back over the pages as an invisible, searchable layer.
namespace PDFEngine {

// Pages are recognised from a 200-DPI rendering, never above this many
// pixels on the longer side.
constexpr double recognitionRenderScale = 200.0 / 72.0;
constexpr double recognitionRenderLimit = 4200;
// A page with at least this many non-white characters keeps its own text in
// smartAuto.
constexpr qint64 embeddedTextThreshold = 20;

// The recognition languages installed, as codes: tesseract's "eng" as
// "en-US", "vie" as "vi-VN", any other by tesseract's name; sorted. Looked up
// once; any thread.
const QStringList& supportedRecognitionLanguages();
// The first code of codes that starts with "vi" (any case), or nothing.
std::optional<QString> vietnameseRecognitionLanguage(const QStringList& codes);
// The codes a recognition in language asks for, in priority order, given the
// supported ones; nothing means automatic detection.
std::optional<QStringList> recognitionLanguages(PDFOCRLanguage language, const QStringList& supported);
// The trained data to load for those codes: each code's tesseract name, "+"
// joined. Automatic detection (nothing) reads with vie and eng where
// installed, else with every installed language but osd.
QString tesseractLanguages(const std::optional<QStringList>& codes, const QStringList& installed);

// ocrFailed, naming the packages of the trained data.
PDFEngineError missingRecognitionData();
// The recognizer's lines as the engine keeps them, boxes turned to a
// bottom-left origin; a recognizer failure becomes ocrFailed.
std::expected<QList<OCRLineObservation>, PDFEngineError> collectRecognizedLines(
    const std::expected<std::vector<TextLineObservation>, TextRecognitionError>& result);
QStringList lineTexts(const QList<OCRLineObservation>& lines);
// The lines of image in reading order, read in language. Any thread.
std::expected<QList<OCRLineObservation>, PDFEngineError> recognizeText(const QImage& image, PDFOCRLanguage language);

// Characters of text that are not white space, counted by code point.
qint64 nonWhiteCharacterCount(const QString& text);

// The text of the listed pages (0-based, in order, repeats kept) of a PDF:
// read from each page or recognised, as mode says; the pages' texts are
// joined by a blank line, each under "=== N ===" when there are several.
std::expected<PDFOCRResult, JobError> extractText(const QUrl& url, const QList<qint64>& pages, PDFOCRMode mode,
                                                  PDFOCRLanguage language, const JobContext& context);
// text as "<pdf>-text.<pathExtension>" beside the PDF (or where the policy
// says), never replacing a file; noted with the extension in capitals.
std::expected<Artifact, JobError> saveExtractedText(const QString& text, const QUrl& pdf, const QString& pathExtension,
                                                    const JobContext& context);
// A copy of the PDF, "-searchable.pdf", whose listed pages carry an invisible
// layer of their recognised text; every page is kept as it is.
std::expected<Artifact, JobError> makeSearchablePDF(const QUrl& url, const QList<qint64>& pages,
                                                    PDFOCRLanguage language, const JobContext& context);

} // namespace PDFEngine
