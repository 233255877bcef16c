#pragma once

#include "tools/clipboard/ClipboardColorInfo.h"
#include "tools/clipboard/ClipboardRecords.h"
#include "tools/clipboard/TrackingLinks.h"

#include <QCache>
#include <QLocale>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

// Which one-click transformations an entry offers, each result computed at
// once. Immutable; shared between the cache and the views that hold it.
class CachedSmartAnalysis {
public:
    CachedSmartAnalysis(qint64 contentSignature, bool hasActions, bool canShowCaseMenu,
                        std::optional<CleanedTrackingLink> cleaned, std::optional<QUrl> webURL,
                        std::optional<ClipboardColorInfo> color, std::optional<QString> formattedJSON,
                        std::optional<QString> unwrappedLines);

    const qint64 contentSignature;
    const bool hasActions;
    const bool canShowCaseMenu;
    const std::optional<CleanedTrackingLink> cleaned;
    const std::optional<QUrl> webURL;
    const std::optional<ClipboardColorInfo> color;
    const std::optional<QString> formattedJSON;
    const std::optional<QString> unwrappedLines;

    // The entry's analysis from the shared cache, computed and stored when
    // missing or made from other content. Any thread.
    static std::shared_ptr<const CachedSmartAnalysis> analysis(const ClipboardEntry& entry);
    // The same without the cache.
    static std::shared_ptr<const CachedSmartAnalysis> compute(const ClipboardContent& content);
    static qint64 signature(const ClipboardContent& content);
};

// Entry id → analysis, at most countLimit objects, oldest use dropped first.
class SmartAnalysisCache {
public:
    static constexpr int defaultCountLimit = 256;
    explicit SmartAnalysisCache(int countLimit = defaultCountLimit);

    std::shared_ptr<const CachedSmartAnalysis> object(const QUuid& id);
    void setObject(const QUuid& id, std::shared_ptr<const CachedSmartAnalysis> analysis);
    void removeAllObjects();
    int count() const;

private:
    mutable QMutex mutex_;
    QCache<QUuid, std::shared_ptr<const CachedSmartAnalysis>> cache_;
};

SmartAnalysisCache& smartAnalysisCache();

// A bracket-delimited JSON text of at most 512,000 UTF-8 bytes, pretty-printed
// with sorted keys; none when it is no JSON or already in that form.
std::optional<QString> prettyPrintedJSON(const QString& text);
// Hard-wrapped lines joined into paragraphs; none for code, JSON, text without
// a line break or when nothing was joined.
std::optional<QString> unwrapHardWrappedLines(const QString& text);
// "- ", "* ", "• " … or 1 to 4 digits, "." or ")" and a blank.
bool isListItemLine(const QString& line);

// The case menu's transformations, by the given locale's rules.
QString titleCased(const QString& text, const QLocale& locale);

// Counted in user-perceived characters; stops counting past limit.
bool hasAtMostCharacters(const QString& text, qsizetype limit);
