#pragma once

#include "tools/pdf/engine/PDFOptions.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// An input file (a PDF or an image) as inspected. Its identity is its URL.
struct PDFFileInfo {
    QUrl url;
    qint64 pageCount = 0; // 1 for an image
    qint64 fileSize = 0;  // 0 when unknown
    bool isImage = false;
    bool isEncrypted = false; // any password or permission protection
    bool isLocked = false;    // encrypted and not openable without a password

    const QUrl& id() const { return url; }

    // Nothing when the file reads neither as an image nor as a PDF.
    static std::optional<PDFFileInfo> load(const QUrl& url);

    friend bool operator==(const PDFFileInfo&, const PDFFileInfo&) = default;
};
size_t qHash(const PDFFileInfo& info, size_t seed = 0);

// One page of the organise-and-split list.
struct PDFPageItem {
    QUuid id = QUuid::createUuid();
    qint64 originalIndex = 0; // 0-based, in the source document
    qint64 rotationDelta = 0; // degrees added to the page's own rotation when written
    bool isSelected = false;

    friend bool operator==(const PDFPageItem&, const PDFPageItem&) = default;
};
size_t qHash(const PDFPageItem& item, size_t seed = 0);

struct PDFOCRResult {
    QString fullText;
    qint64 pageCount = 0;
    qint64 ocrPagesCount = 0; // pages whose text was recognised rather than read

    friend bool operator==(const PDFOCRResult&, const PDFOCRResult&) = default;
};
size_t qHash(const PDFOCRResult& result, size_t seed = 0);

// One recognised line; the box is in the recognizer's normalised 0...1 space.
struct OCRLineObservation {
    QString text;
    QRectF boundingBox;
};

// The settings of watermark and page-number stamping; the defaults are the
// ones the page starts with.
struct PDFStampOptions {
    bool enableWatermark = true;
    bool useImageWatermark = false;
    QString watermarkText = QStringLiteral("CONFIDENTIAL");
    std::optional<QUrl> watermarkImageURL;
    PDFWatermarkPosition watermarkPosition = PDFWatermarkPosition::center;
    PDFWatermarkColor watermarkColor = PDFWatermarkColor::gray;
    double watermarkOpacity = 0.28;
    double watermarkAngleDegrees = -35.0;
    double watermarkFontSize = 52.0;
    double watermarkImageScale = 0.28;
    bool enablePageNumbers = false;
    PDFPageNumberPosition pageNumberPosition = PDFPageNumberPosition::bottomCenter;
    PDFPageNumberStyle pageNumberStyle = PDFPageNumberStyle::numberAndTotal;
    double pageNumberFontSize = 11.0;
    qint64 startPageNumber = 1;
    bool skipFirstPage = false;

    friend bool operator==(const PDFStampOptions&, const PDFStampOptions&) = default;
};
size_t qHash(const PDFStampOptions& options, size_t seed = 0);
