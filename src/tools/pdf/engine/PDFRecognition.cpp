/*
 * Turns the user's language choice into a Tesseract language string, runs recognition and converts
 * the lines found. Languages have two spellings here: Tesseract names such as "vie", and codes
 * such as "vi-VN". Choices are made on codes and translated back to names just before recognition.
 * recognizeText ties the steps together, and finding no usable language ends in the same error as
 * an unavailable engine.
 */
#include "services/localization/LocalizationCenter.h"
#include "tools/pdf/engine/PDFText.h"

namespace PDFEngine {

namespace {

const QString english = QStringLiteral("en-US");
const QString vietnamese = QStringLiteral("vi-VN");

// Only two names have a code of their own; others, such as "fra", pass through unchanged, and
// tesseractNameOf maps them back the same way.
QString codeOf(const QString& tesseractName)
{
    if (tesseractName == QLatin1String("eng"))
        return english;
    if (tesseractName == QLatin1String("vie"))
        return vietnamese;
    return tesseractName;
}

QString tesseractNameOf(const QString& code)
{
    if (code == english)
        return QStringLiteral("eng");
    if (code == vietnamese)
        return QStringLiteral("vie");
    return code;
}

} // namespace

const QStringList& supportedRecognitionLanguages()
{
    // Built on the first call and kept for the life of the program. Sorting makes the order
    // independent of how the data was listed.
    static const QStringList codes = [] {
        QStringList list;
        for (const QString& name : installedTextData().languages)
            list.append(codeOf(name));
        list.sort();
        return list;
    }();
    return codes;
}

std::optional<QString> vietnameseRecognitionLanguage(const QStringList& codes)
{
    for (const QString& code : codes) {
        // The prefix matches both "vi-VN" and "vie", in any case; the first match wins.
        if (code.toLower().startsWith(QLatin1String("vi")))
            return code;
    }
    return std::nullopt;
}

// An empty optional means no explicit choice, which leaves tesseractLanguages to pick from the
// installed data. English only is returned without looking at the supported list.
std::optional<QStringList> recognitionLanguages(PDFOCRLanguage language, const QStringList& supported)
{
    switch (language) {
    case PDFOCRLanguage::vietnameseAndEnglish: {
        QStringList codes;
        if (const auto vi = vietnameseRecognitionLanguage(supported))
            codes.append(*vi);
        if (supported.contains(english))
            codes.append(english);
        if (codes.isEmpty())
            return std::nullopt;
        return codes;
    }
    case PDFOCRLanguage::englishOnly:
        return QStringList{english};
    case PDFOCRLanguage::autoDetect:
        return std::nullopt;
    }
    return std::nullopt;
}

QString tesseractLanguages(const std::optional<QStringList>& codes, const QStringList& installed)
{
    QStringList names;
    if (codes) {
        for (const QString& code : *codes)
            names.append(tesseractNameOf(code));
        // Tesseract takes several languages joined by a plus: {"vi-VN", "en-US"} becomes
        // "vie+eng".
        return names.join(QLatin1Char('+'));
    }
    // The recognizer cannot tell languages apart on its own: it reads with all
    // it is given, the project's two first.
    for (const char* preferred : {"vie", "eng"}) {
        if (installed.contains(QLatin1String(preferred)))
            names.append(QLatin1String(preferred));
    }
    if (names.isEmpty()) {
        for (const QString& name : installed) {
            // "osd" is Tesseract's orientation and script data, not a language to read with. If
            // nothing else is installed the result is empty, which recognizeText checks for.
            if (name != QLatin1String("osd"))
                names.append(name);
        }
    }
    return names.join(QLatin1Char('+'));
}

PDFEngineError missingRecognitionData()
{
    return PDFEngineError::ocrFailed(BRIMORA_TEXT(
        "Text recognition data is not installed. Install the tesseract-ocr-eng and tesseract-ocr-vie packages."));
}

std::expected<QList<OCRLineObservation>, PDFEngineError> collectRecognizedLines(
    const std::expected<std::vector<TextLineObservation>, TextRecognitionError>& result)
{
    if (!result) {
        // Only an unavailable engine gets the hint about installing packages; other failures get
        // the general message.
        if (result.error() == TextRecognitionError::engineUnavailable)
            return std::unexpected(missingRecognitionData());
        return std::unexpected(PDFEngineError::ocrFailed(BRIMORA_TEXT("Could not recognize the text of this page.")));
    }
    QList<OCRLineObservation> lines;
    lines.reserve(qsizetype(result->size()));
    for (const TextLineObservation& line : *result) {
        if (line.text.isEmpty())
            continue;
        const QRectF& box = line.normRect;
        // Flips the vertical origin to the opposite edge, with the box still in 0...1: y 0.1 and
        // height 0.05 give 1 - 0.1 - 0.05 = 0.85.
        lines.append({line.text, QRectF(box.x(), 1.0 - box.y() - box.height(), box.width(), box.height())});
    }
    return lines;
}

QStringList lineTexts(const QList<OCRLineObservation>& lines)
{
    QStringList texts;
    texts.reserve(lines.size());
    for (const OCRLineObservation& line : lines)
        texts.append(line.text);
    return texts;
}

std::expected<QList<OCRLineObservation>, PDFEngineError> recognizeText(const QImage& image, PDFOCRLanguage language)
{
    const InstalledTextData installed = installedTextData();
    TextEngineSettings settings;
    settings.languages =
        tesseractLanguages(recognitionLanguages(language, supportedRecognitionLanguages()), installed.languages);
    if (settings.languages.isEmpty())
        return collectRecognizedLines(std::unexpected(TextRecognitionError::engineUnavailable));
    return collectRecognizedLines(recognizeTextLines(image, settings));
}

} // namespace PDFEngine
