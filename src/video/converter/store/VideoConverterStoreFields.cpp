/*
 * Holds the store's setters, one macro making those that follow the same pattern: return on an
 * equal value, else store it and then emit the signal. setFiles is written by hand because it also
 * clears the banner and has the first file's inspection looked at again. The last two methods
 * count the runs in progress per tab, so that overlapping runs on one tab are told apart from
 * none.
 */
#include "video/converter/store/VideoConverterStore.h"

// The published fields: each setter announces a change, and only a change.
// files is the exception: its setter runs the queue-changed rule on every call.

#define BRIMORA_STORE_SETTER(Type, name, Name)                                                                  \
    void VideoConverterStore::set##Name(Type value)                                                             \
    {                                                                                                           \
        if (name##_ == value)                                                                                   \
            return;                                                                                             \
        name##_ = value;                                                                                        \
        Q_EMIT name##Changed();                                                                                 \
    }

// The first argument is the parameter type, so larger values are passed by const reference. The
// second gives the field and signal names, the third the setter's. For example (double, trimStart,
// TrimStart) makes setTrimStart(double), which writes trimStart_ and emits trimStartChanged. The
// type needs an == operator, and since the value is stored before the signal, listeners read the
// new one.
BRIMORA_STORE_SETTER(VideoSuiteTab, activeTab, ActiveTab)
BRIMORA_STORE_SETTER(const VideoOperation&, operation, Operation)
BRIMORA_STORE_SETTER(const VideoTargetCompressOperation&, compressOp, CompressOp)
BRIMORA_STORE_SETTER(const AudioExtractOperation&, audioOp, AudioOp)
BRIMORA_STORE_SETTER(VideoTrimMode, trimMode, TrimMode)
BRIMORA_STORE_SETTER(double, trimStart, TrimStart)
BRIMORA_STORE_SETTER(double, trimEnd, TrimEnd)
BRIMORA_STORE_SETTER(bool, trimStripMetadata, TrimStripMetadata)
BRIMORA_STORE_SETTER(VideoGIFWidth, gifWidth, GifWidth)
BRIMORA_STORE_SETTER(int, gifFPS, GifFPS)
BRIMORA_STORE_SETTER(bool, gifTrimEnabled, GifTrimEnabled)
BRIMORA_STORE_SETTER(double, gifStart, GifStart)
BRIMORA_STORE_SETTER(double, gifEnd, GifEnd)
BRIMORA_STORE_SETTER(SubtitleLanguage, subtitleLanguage, SubtitleLanguage)
BRIMORA_STORE_SETTER(SubtitleExportFormat, subtitleExportFormat, SubtitleExportFormat)
BRIMORA_STORE_SETTER(const QList<CaptionCue>&, subtitleCues, SubtitleCues)
BRIMORA_STORE_SETTER(bool, isTranscribingSubtitles, IsTranscribingSubtitles)
BRIMORA_STORE_SETTER(double, subtitleProgress, SubtitleProgress)
BRIMORA_STORE_SETTER(const std::optional<QString>&, subtitleError, SubtitleError)
BRIMORA_STORE_SETTER(const QString&, subtitleFindText, SubtitleFindText)
BRIMORA_STORE_SETTER(const QString&, subtitleReplaceText, SubtitleReplaceText)
BRIMORA_STORE_SETTER(const VideoCaptionStyle&, subtitleStyle, SubtitleStyle)
BRIMORA_STORE_SETTER(bool, subtitleStripMetadata, SubtitleStripMetadata)
BRIMORA_STORE_SETTER(const std::optional<VideoFileMetadata>&, inspectedMetadata, InspectedMetadata)
BRIMORA_STORE_SETTER(bool, isPreviewPlaying, IsPreviewPlaying)
BRIMORA_STORE_SETTER(const std::optional<StatusBanner>&, lastStatusBanner, LastStatusBanner)
BRIMORA_STORE_SETTER(const std::optional<QString>&, inspectionError, InspectionError)

void VideoConverterStore::setFiles(const QList<QUrl>& value)
{
    // Compared before the assignment, as afterwards the two lists would be equal.
    const bool changed = files_ != value;
    files_ = value;
    // The banner is cleared after filesChanged, so a listener of that signal can still see the old
    // one.
    if (changed) {
        Q_EMIT filesChanged();
        setLastStatusBanner(std::nullopt);
    }
    // Runs for an equal list too. If the first file is already inspected this just updates the
    // preview; if its inspection is still running, that one is dropped and started again.
    reloadInspection();
}

void VideoConverterStore::beginTabRun(VideoSuiteTab tab)
{
    // A tab without an entry starts from 0, so its first run gives 1. Two runs begun on one tab
    // give 2, and the tab counts as running until both have ended.
    ++runningTabs_[tab];
    Q_EMIT tabRunsChanged();
}

void VideoConverterStore::endTabRun(VideoSuiteTab tab)
{
    // value() reads without adding an entry. An end without a matching begin changes nothing and
    // emits nothing.
    if (runningTabs_.value(tab) < 1)
        return;
    // The entry goes when the count reaches 0, so the map holds just the tabs with a run in
    // progress. A drop from 2 to 1 keeps the entry but is still announced.
    if (--runningTabs_[tab] == 0)
        runningTabs_.remove(tab);
    Q_EMIT tabRunsChanged();
}
