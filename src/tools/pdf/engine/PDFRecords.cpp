#include "tools/pdf/engine/PDFRecords.h"

#include <QHash>

#include <array>

size_t qHash(const PDFFileInfo& info, size_t seed)
{
    return qHashMulti(seed, info.url, info.pageCount, info.fileSize, info.isImage, info.isEncrypted, info.isLocked);
}

size_t qHash(const PDFPageItem& item, size_t seed)
{
    return qHashMulti(seed, item.id, item.originalIndex, item.rotationDelta, item.isSelected);
}

size_t qHash(const PDFOCRResult& result, size_t seed)
{
    return qHashMulti(seed, result.fullText, result.pageCount, result.ocrPagesCount);
}

size_t qHash(const PDFStampOptions& o, size_t seed)
{
    seed = qHashMulti(seed, o.enableWatermark, o.useImageWatermark, o.watermarkText, o.watermarkImageURL.has_value(),
                      o.watermarkImageURL.value_or(QUrl()), int(o.watermarkPosition), int(o.watermarkColor));
    seed = qHashMulti(seed, o.watermarkOpacity, o.watermarkAngleDegrees, o.watermarkFontSize, o.watermarkImageScale);
    return qHashMulti(seed, o.enablePageNumbers, int(o.pageNumberPosition), int(o.pageNumberStyle),
                      o.pageNumberFontSize, o.startPageNumber, o.skipFirstPage);
}

namespace {

constexpr std::array<std::pair<PDFStudioTab, const char*>, 8> kTabTitles{{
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

QString toString(PDFStudioTab tab)
{
    for (const auto& [value, title] : kTabTitles) {
        if (value == tab)
            return QString::fromUtf8(title);
    }
    return {};
}

std::optional<PDFStudioTab> pdfStudioTabFromString(const QString& text)
{
    for (const auto& [value, title] : kTabTitles) {
        if (text == QString::fromUtf8(title))
            return value;
    }
    return std::nullopt;
}

QList<PDFStudioTab> allPDFStudioTabs()
{
    QList<PDFStudioTab> tabs;
    for (const auto& row : kTabTitles)
        tabs.append(row.first);
    return tabs;
}
