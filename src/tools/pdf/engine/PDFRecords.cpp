/*
 * Hashes the PDF record types so they can be keys in Qt's hash containers, chaining their fields
 * through the seed. Equal records must hash alike, so only fields that take part in a record's
 * equality may be added here.
 */
#include "tools/pdf/engine/PDFRecords.h"

#include <QHash>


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
    // Hashing has_value beside the URL tells an unset image from one set to an empty URL.
    seed = qHashMulti(seed, o.enableWatermark, o.useImageWatermark, o.watermarkText, o.watermarkImageURL.has_value(),
                      o.watermarkImageURL.value_or(QUrl()), int(o.watermarkPosition), int(o.watermarkColor));
    seed = qHashMulti(seed, o.watermarkOpacity, o.watermarkAngleDegrees, o.watermarkFontSize, o.watermarkImageScale);
    return qHashMulti(seed, o.enablePageNumbers, int(o.pageNumberPosition), int(o.pageNumberStyle),
                      o.pageNumberFontSize, o.startPageNumber, o.skipFirstPage);
}
