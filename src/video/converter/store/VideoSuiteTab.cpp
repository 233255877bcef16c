/*
 * Keeps one table row per tab with its raw value, title and symbol, and answers the lookups from
 * it. Going from a tab to its texts indexes the table directly, while going from a raw value to a
 * tab searches it. The list of tabs is built from the same rows, so its order is theirs.
 */
#include "video/converter/store/VideoSuiteTab.h"

#include "services/localization/LocalizationCenter.h"

namespace {

struct TabRow {
    VideoSuiteTab tab;
    const char* raw;
    QString title;
    const char* symbol;
};

const QList<TabRow>& rows()
{
    static const QList<TabRow> table{
        {VideoSuiteTab::convert, "convert", BRIMORA_TEXT("Convert"), "film.stack"},
        {VideoSuiteTab::compress, "compress", BRIMORA_TEXT("Compress MB"), "arrow.down.right.and.arrow.up.left"},
        {VideoSuiteTab::audio, "audio", BRIMORA_TEXT("Extract Audio"), "waveform"},
        {VideoSuiteTab::trim, "trim", BRIMORA_TEXT("Quick Trim"), "scissors"},
        {VideoSuiteTab::subtitles, "subtitles", BRIMORA_TEXT("Subtitles"), "captions.bubble.fill"},
        {VideoSuiteTab::gif, "gif", BRIMORA_TEXT("Video → GIF"), "photo.on.rectangle.angled"},
    };
    return table;
}

// The enum value is the row number, so rows must stay in enum order: trim is 3 and finds the
// fourth row.
const TabRow& row(VideoSuiteTab tab) { return rows()[qsizetype(tab)]; }

} // namespace

const QList<VideoSuiteTab>& allVideoSuiteTabs()
{
    static const QList<VideoSuiteTab> tabs = [] {
        QList<VideoSuiteTab> list;
        for (const TabRow& entry : rows())
            list.append(entry.tab);
        return list;
    }();
    return tabs;
}

QString toString(VideoSuiteTab tab) { return QString::fromLatin1(row(tab).raw); }

std::optional<VideoSuiteTab> videoSuiteTabFromString(const QString& raw)
{
    for (const TabRow& entry : rows()) {
        if (raw == QLatin1String(entry.raw))
            return entry.tab;
    }
    return std::nullopt;
}

QString title(VideoSuiteTab tab) { return row(tab).title; }

QString symbol(VideoSuiteTab tab) { return QString::fromLatin1(row(tab).symbol); }
