#pragma once

#include "framework/ContentType.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The kind of files a quick action works on; the repeat memory keeps one
// action per category. Stored as the case name.
enum class QuickDropFileCategory { image, pdf, video, audio, pdfOrImage };

QString toString(QuickDropFileCategory category);
// Exact, case-sensitive case names; anything else gives nothing.
std::optional<QuickDropFileCategory> quickDropFileCategoryFromString(const QString& raw);
inline size_t qHash(QuickDropFileCategory category, size_t seed = 0) { return ::qHash(int(category), seed); }

// The category all the given types share, tested in this order: image, PDF,
// movie, audio, then PDFs mixed with images; nothing for no types or a mix.
std::optional<QuickDropFileCategory> classifyQuickDropFiles(const QList<ContentType>& types);

// One of the fixed quick actions of the shelf, with the texts its option card
// shows. Records are plain values; the repeat memory stores them as JSON.
struct QuickDropPresetRecord {
    enum class PresetKind {
        imageConvertWebP, imageConvertPNG, imageConvertJPEG, imageConvertHEIC, imageConvertTIFF,
        imageOptimizeSharp, imageOptimizeBalanced, imageOptimizeMax, imageStripMetadata,
        removeBgTransparent, removeBgWhite, removeBgBlack, removeBgBlurred,
        imageOCRCopy, imagesToPDFOriginal, imagesToPDFA4, imagesToPDFLetter,
        pdfMerge, pdfCompressHigh, pdfCompressBalanced, pdfCompressSmall,
        pdfToImagesPNG200, pdfToImagesJPEG200, pdfToImagesHEIC200, pdfToImagesPNG300,
        pdfOCRExtractCopy, pdfOCRSaveTXT, pdfSearchable, pdfSplitAll,
        videoMP4HEVC, videoCompress25MB, videoExtractM4A, videoToGIF, videoStripMetadata, videoGenerateSRT,
        audioGenerateSRT, audioGenerateVTT, audioExtractTXT,
    };

    // What a kind always carries: the category it is remembered under (pdfMerge
    // also goes under pdfOrImage for a mix), the tool that runs it, and its texts.
    struct Attributes {
        QuickDropFileCategory category;
        QString toolID;
        std::optional<QString> pdfSubtabRaw;
        QString titleKey;    // English, looked up where shown
        QString subtitleKey; // English, looked up where shown
        QString symbol;
    };

    QuickDropFileCategory category = QuickDropFileCategory::image;
    PresetKind kind = PresetKind::imageConvertWebP;
    QString titleKey;
    QString subtitleKey;
    QString symbol;
    QString toolID;
    std::optional<QString> pdfSubtabRaw;
    QDateTime recordedAt;

    // The record of a kind as its option card makes it.
    static QuickDropPresetRecord make(PresetKind kind, QuickDropFileCategory category, const QDateTime& recordedAt);
    static QuickDropPresetRecord make(PresetKind kind, const QDateTime& recordedAt);

    // "recordedAt" is seconds since 2001-01-01 00:00:00 UTC; "pdfSubtabRaw" is
    // left out when absent.
    QJsonObject toJson() const;
    // Nothing when a required key is missing or of the wrong type, or the
    // category or kind is no case; unknown keys are ignored.
    static std::optional<QuickDropPresetRecord> fromJson(const QJsonObject& object);

    friend bool operator==(const QuickDropPresetRecord&, const QuickDropPresetRecord&) = default;
};
size_t qHash(const QuickDropPresetRecord& record, size_t seed = 0);

using QuickDropPresetKind = QuickDropPresetRecord::PresetKind;

QString toString(QuickDropPresetKind kind);
std::optional<QuickDropPresetKind> quickDropPresetKindFromString(const QString& raw);
// All 38 kinds in declaration order.
const QList<QuickDropPresetKind>& allQuickDropPresetKinds();
const QuickDropPresetRecord::Attributes& attributes(QuickDropPresetKind kind);
