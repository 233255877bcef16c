/*
 * Turns the option enumerations of the PDF workflows into stored text and back, and derives the
 * values that hang on a chosen case. One table per enumeration pairs each case with its text, and
 * three templates read the tables: one finds the text, one finds the case, one lists the cases.
 * The public toString, FromString and all functions only pick the table. Rendering resolution,
 * JPEG quality, page size and page label come from switches instead, so a new case needs both a
 * table row and a look at those switches.
 */
#include "tools/pdf/engine/PDFOptions.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Searches the table from the front for the row of value. A case without a row gives a null
// QString rather than an error, so a forgotten row shows up only at run time.
template <class Enum, std::size_t N>
QString nameOf(const std::array<std::pair<Enum, const char*>, N>& table, Enum value)
{
    const auto it = std::find_if(table.begin(), table.end(), [&](const auto& row) { return row.first == value; });
    // The texts are UTF-8 bytes, and the tab titles hold arrows outside ASCII, so a Latin-1
    // conversion would garble them.
    return it == table.end() ? QString() : QString::fromUtf8(it->second);
}

// The reverse of nameOf. It compares the whole text with case, so "png" is found while "PNG" and "
// png" give nullopt, and the caller decides on a default.
template <class Enum, std::size_t N>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, const char*>, N>& table, const QString& text)
{
    const auto it = std::find_if(table.begin(), table.end(), [&](const auto& row) { return text == QString::fromUtf8(row.second); });
    return it == table.end() ? std::nullopt : std::optional<Enum>(it->first);
}

// Lists the cases in row order, not in the order the enumeration declares them; moving a row
// therefore reorders what the all functions return.
template <class Enum, std::size_t N>
QList<Enum> casesOf(const std::array<std::pair<Enum, const char*>, N>& table)
{
    QList<Enum> cases;
    for (const auto& row : table)
        cases.append(row.first);
    return cases;
}

// The row count is part of the type. A row too many does not compile, but a count raised without a
// row leaves a zeroed entry, which casesOf would list as a second highQuality.
constexpr std::array<std::pair<PDFCompressionPreset, const char*>, 3> kCompressionPresetNames{{
    {PDFCompressionPreset::highQuality, "highQuality"},
    {PDFCompressionPreset::balanced, "balanced"},
    {PDFCompressionPreset::smallest, "smallest"},
}};
// These texts do more than identify the stored choice: fileExtension, contentTypeName and
// formatName are all built from them, so changing "jpeg" to "jpg" would also change file names and
// give "image/jpg".
constexpr std::array<std::pair<PDFImageExportFormat, const char*>, 4> kImageExportFormatNames{{
    {PDFImageExportFormat::png, "png"},
    {PDFImageExportFormat::jpeg, "jpeg"},
    {PDFImageExportFormat::heic, "heic"},
    {PDFImageExportFormat::tiff, "tiff"},
}};
constexpr std::array<std::pair<PDFPageSizePreset, const char*>, 3> kPageSizePresetNames{{
    {PDFPageSizePreset::original, "original"},
    {PDFPageSizePreset::a4, "a4"},
    {PDFPageSizePreset::letter, "letter"},
}};
constexpr std::array<std::pair<PDFOCRMode, const char*>, 3> kOCRModeNames{{
    {PDFOCRMode::smartAuto, "smartAuto"},
    {PDFOCRMode::embeddedOnly, "embeddedOnly"},
    {PDFOCRMode::forceOCR, "forceOCR"},
}};
constexpr std::array<std::pair<PDFOCRLanguage, const char*>, 3> kOCRLanguageNames{{
    {PDFOCRLanguage::vietnameseAndEnglish, "vietnameseAndEnglish"},
    {PDFOCRLanguage::englishOnly, "englishOnly"},
    {PDFOCRLanguage::autoDetect, "autoDetect"},
}};
constexpr std::array<std::pair<PDFPageNumberStyle, const char*>, 4> kPageNumberStyleNames{{
    {PDFPageNumberStyle::numberAndTotal, "numberAndTotal"},
    {PDFPageNumberStyle::pageOfTotal, "pageOfTotal"},
    {PDFPageNumberStyle::viPageOfTotal, "viPageOfTotal"},
    {PDFPageNumberStyle::numberOnly, "numberOnly"},
}};
constexpr std::array<std::pair<PDFPageNumberPosition, const char*>, 4> kPageNumberPositionNames{{
    {PDFPageNumberPosition::bottomCenter, "bottomCenter"},
    {PDFPageNumberPosition::bottomRight, "bottomRight"},
    {PDFPageNumberPosition::bottomLeft, "bottomLeft"},
    {PDFPageNumberPosition::topRight, "topRight"},
}};
constexpr std::array<std::pair<PDFWatermarkColor, const char*>, 5> kWatermarkColorNames{{
    {PDFWatermarkColor::gray, "gray"},
    {PDFWatermarkColor::red, "red"},
    {PDFWatermarkColor::blue, "blue"},
    {PDFWatermarkColor::indigo, "indigo"},
    {PDFWatermarkColor::black, "black"},
}};
constexpr std::array<std::pair<PDFWatermarkPosition, const char*>, 4> kWatermarkPositionNames{{
    {PDFWatermarkPosition::center, "center"},
    {PDFWatermarkPosition::tiled, "tiled"},
    {PDFWatermarkPosition::topRight, "topRight"},
    {PDFWatermarkPosition::bottomRight, "bottomRight"},
}};
// Unlike the other tables, this one holds titles instead of case names. They are still lookup
// keys: rewording one means that text stored or passed under the old title no longer finds its
// tab.
constexpr std::array<std::pair<PDFStudioTab, const char*>, 8> kPDFStudioTabNames{{
    {PDFStudioTab::merge, "Merge PDF"},
    {PDFStudioTab::organize, "Organize & Split"},
    {PDFStudioTab::compress, "Compress PDF"},
    {PDFStudioTab::protect, "Protect & Unlock"},
    {PDFStudioTab::pdfToImages, "PDF → Images"},
    {PDFStudioTab::imagesToPDF, "Images → PDF"},
    {PDFStudioTab::stamp, "Watermark & Numbers"},
    {PDFStudioTab::ocr, "Text & OCR AI"},
}};

} // namespace

QString toString(PDFCompressionPreset value) { return nameOf(kCompressionPresetNames, value); }
std::optional<PDFCompressionPreset> pdfCompressionPresetFromString(const QString& text) { return valueOf(kCompressionPresetNames, text); }
QList<PDFCompressionPreset> allCompressionPresets() { return casesOf(kCompressionPresetNames); }

// For a case in the table, the matching FromString function gives back the same case, as the texts
// within a table are distinct.
QString toString(PDFImageExportFormat value) { return nameOf(kImageExportFormatNames, value); }
std::optional<PDFImageExportFormat> pdfImageExportFormatFromString(const QString& text) { return valueOf(kImageExportFormatNames, text); }
QList<PDFImageExportFormat> allImageExportFormats() { return casesOf(kImageExportFormatNames); }

QString toString(PDFPageSizePreset value) { return nameOf(kPageSizePresetNames, value); }
std::optional<PDFPageSizePreset> pdfPageSizePresetFromString(const QString& text) { return valueOf(kPageSizePresetNames, text); }
QList<PDFPageSizePreset> allPageSizePresets() { return casesOf(kPageSizePresetNames); }

QString toString(PDFOCRMode value) { return nameOf(kOCRModeNames, value); }
std::optional<PDFOCRMode> pdfOCRModeFromString(const QString& text) { return valueOf(kOCRModeNames, text); }
QList<PDFOCRMode> allOCRModes() { return casesOf(kOCRModeNames); }

QString toString(PDFOCRLanguage value) { return nameOf(kOCRLanguageNames, value); }
std::optional<PDFOCRLanguage> pdfOCRLanguageFromString(const QString& text) { return valueOf(kOCRLanguageNames, text); }
QList<PDFOCRLanguage> allOCRLanguages() { return casesOf(kOCRLanguageNames); }

QString toString(PDFPageNumberStyle value) { return nameOf(kPageNumberStyleNames, value); }
std::optional<PDFPageNumberStyle> pdfPageNumberStyleFromString(const QString& text) { return valueOf(kPageNumberStyleNames, text); }
QList<PDFPageNumberStyle> allPageNumberStyles() { return casesOf(kPageNumberStyleNames); }

QString toString(PDFPageNumberPosition value) { return nameOf(kPageNumberPositionNames, value); }
std::optional<PDFPageNumberPosition> pdfPageNumberPositionFromString(const QString& text) { return valueOf(kPageNumberPositionNames, text); }
QList<PDFPageNumberPosition> allPageNumberPositions() { return casesOf(kPageNumberPositionNames); }

QString toString(PDFWatermarkColor value) { return nameOf(kWatermarkColorNames, value); }
std::optional<PDFWatermarkColor> pdfWatermarkColorFromString(const QString& text) { return valueOf(kWatermarkColorNames, text); }
QList<PDFWatermarkColor> allWatermarkColors() { return casesOf(kWatermarkColorNames); }

QString toString(PDFWatermarkPosition value) { return nameOf(kWatermarkPositionNames, value); }
std::optional<PDFWatermarkPosition> pdfWatermarkPositionFromString(const QString& text) { return valueOf(kWatermarkPositionNames, text); }
QList<PDFWatermarkPosition> allWatermarkPositions() { return casesOf(kWatermarkPositionNames); }
QString toString(PDFStudioTab tab) { return nameOf(kPDFStudioTabNames, tab); }
std::optional<PDFStudioTab> pdfStudioTabFromString(const QString& text) { return valueOf(kPDFStudioTabNames, text); }
QList<PDFStudioTab> allPDFStudioTabs() { return casesOf(kPDFStudioTabNames); }

// Dots per inch, falling with the preset: at 150 a page 8 inches wide comes to 1200 pixels, at 100
// to 800.
int renderDPI(PDFCompressionPreset preset)
{
    switch (preset) {
    case PDFCompressionPreset::highQuality: return 200;
    case PDFCompressionPreset::balanced: return 150;
    case PDFCompressionPreset::smallest: return 100;
    }
    // Reached only by a value that is none of the named cases, for example one cast from a number;
    // it is treated as balanced. jpegQuality falls back the same way, so the two stay matched.
    return 150;
}

// Quality as a fraction of 1, falling together with renderDPI, so a smaller preset saves on both
// pixels and compression.
double jpegQuality(PDFCompressionPreset preset)
{
    switch (preset) {
    case PDFCompressionPreset::highQuality: return 0.78;
    case PDFCompressionPreset::balanced: return 0.62;
    case PDFCompressionPreset::smallest: return 0.45;
    }
    return 0.62;
}

// Upper-cases the stored text, so heic becomes "HEIC"; the result is for display and is not
// accepted by pdfImageExportFormatFromString.
QString formatName(PDFImageExportFormat format) { return toString(format).toUpper(); }

QString fileExtension(PDFImageExportFormat format) { return toString(format); }

// Works because each format's stored text is also its MIME subtype: tiff gives "image/tiff". A
// format whose subtype differs from its case name would need a branch here.
QString contentTypeName(PDFImageExportFormat format)
{
    return QStringLiteral("image/") + toString(format);
}

// A new format counts as lossless until it is added here.
bool isLossy(PDFImageExportFormat format)
{
    return format == PDFImageExportFormat::jpeg || format == PDFImageExportFormat::heic;
}

// Only the original preset uses the pixel counts as lengths and heeds the margin; the paper
// presets take just the orientation from pixelSize.
QSizeF pageSize(PDFPageSizePreset preset, QSize pixelSize, double margin)
{
    // Strictly less, so 1000 by 1000 stays portrait.
    const bool landscape = pixelSize.height() < pixelSize.width();
    switch (preset) {
    case PDFPageSizePreset::original: {
        // The margin lies on both edges, hence twice; a negative one counts as zero and cannot
        // shrink the page.
        const double extra = margin > 0 ? 2 * margin : 0;
        // One pixel becomes one point: 400 by 300 with margin 10 gives 420 by 320. The lower bound
        // of 1 keeps an empty image from producing a page without area, which appendImagePage
        // would refuse.
        return QSizeF(std::max(pixelSize.width(), 1) + extra, std::max(pixelSize.height(), 1) + extra);
    }
    case PDFPageSizePreset::a4:
        // A4 in points, the long side across for landscape: 1600 by 900 pixels gives 841.89 by
        // 595.28.
        return landscape ? QSizeF(841.89, 595.28) : QSizeF(595.28, 841.89);
    case PDFPageSizePreset::letter:
        return landscape ? QSizeF(792, 612) : QSizeF(612, 792);
    }
    // A value outside the enumeration yields a default QSizeF, whose sides are negative, so it is
    // not a usable page size.
    return {};
}

// Formats page as given, so the caller passes a number that already counts from 1. The numbers use
// QString::number, which ignores the locale and adds no grouping: 1200 stays "1200".
QString label(PDFPageNumberStyle style, qint64 page, qint64 total)
{
    const QString n = QString::number(page);
    const QString t = QString::number(total);
    switch (style) {
    case PDFPageNumberStyle::numberAndTotal: return n + QStringLiteral(" / ") + t;
    case PDFPageNumberStyle::pageOfTotal: return QStringLiteral("Page ") + n + QStringLiteral(" of ") + t;
    case PDFPageNumberStyle::viPageOfTotal: return QStringLiteral("Trang ") + n + QStringLiteral(" / ") + t;
    case PDFPageNumberStyle::numberOnly: return n;
    }
    // An unnamed style value falls back to the bare page number.
    return n;
}
