/*
 * Provides the facade's speech workloads: one exports a file's audio as a PCM chunk and then does
 * caption work, the other transcribes the file and summarises the cues. In the first, the audio
 * decides only the chunk's size, because the captions come from a fixed word list. Both pass a
 * failure on as a JobError and end in UTF-8 byte counts of subtitle text, which tie the result to
 * text that was really built. Two small status functions answer without touching any audio.
 */
#include "BrimoraBenchmarkFacade.h"

#include "framework/PermissionProbe.h"
#include "framework/movie/MediaAsset.h"
#include "video/engine/CaptionSubtitles.h"
#include "video/engine/WordTimestampTranscriber.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A fixed Vietnamese sentence pair with word times, so the caption work is the
// same whatever the audio holds.
const QList<TimedWord>& benchmarkSpeechWords()
{
    // Each entry is text, start and length in seconds: "Xin" runs from 0.10 to 0.32, just before
    // "chào," at 0.34. The longest pause is 0.86 s, between "băng" (ending at 4.44) and "trên"
    // (5.30). Changing an entry changes the caption part of the work sum, so sums from before and
    // after can't be compared.
    static const QList<TimedWord> words{
        {QStringLiteral("Xin"), 0.10, 0.22},       {QStringLiteral("chào,"), 0.34, 0.28},
        {QStringLiteral("đây"), 0.65, 0.20},       {QStringLiteral("là"), 0.87, 0.16},
        {QStringLiteral("mẫu"), 1.05, 0.24},       {QStringLiteral("âm"), 1.31, 0.18},
        {QStringLiteral("thanh"), 1.51, 0.28},     {QStringLiteral("tiếng"), 1.81, 0.25},
        {QStringLiteral("Việt"), 2.08, 0.26},      {QStringLiteral("cố"), 2.36, 0.18},
        {QStringLiteral("định"), 2.56, 0.24},      {QStringLiteral("dùng"), 2.82, 0.22},
        {QStringLiteral("để"), 3.06, 0.16},        {QStringLiteral("đo"), 3.24, 0.18},
        {QStringLiteral("hiệu"), 3.44, 0.24},      {QStringLiteral("năng"), 3.70, 0.24},
        {QStringLiteral("gỡ"), 3.96, 0.20},        {QStringLiteral("băng"), 4.18, 0.26},
        {QStringLiteral("trên"), 5.30, 0.22},      {QStringLiteral("ứng"), 5.54, 0.20},
        {QStringLiteral("dụng"), 5.76, 0.24},      {QStringLiteral("Brimora."), 6.02, 0.45},
        {QStringLiteral("Brimora"), 6.55, 0.40},   {QStringLiteral("hoạt"), 6.98, 0.24},
        {QStringLiteral("động"), 7.24, 0.24},      {QStringLiteral("hoàn"), 7.50, 0.22},
        {QStringLiteral("toàn"), 7.74, 0.24},      {QStringLiteral("cục"), 8.00, 0.20},
        {QStringLiteral("bộ"), 8.22, 0.18},        {QStringLiteral("trên"), 8.42, 0.22},
        {QStringLiteral("máy"), 8.66, 0.22},       {QStringLiteral("Mac"), 8.90, 0.26},
        {QStringLiteral("Apple"), 9.18, 0.30},     {QStringLiteral("Silicon."), 9.50, 0.44},
    };
    return words;
}

// Counts encoded bytes, not QString's UTF-16 units: "chào," is 5 units but 6 bytes.
qint64 speechUtf8Length(const QString& text) { return text.toUtf8().size(); }

} // namespace

int BrimoraBenchmarkFacade::speechAuthorizationStatusRaw()
{
    switch (permissionStatus(Permission::speechRecognition)) {
    case PermissionStatus::granted: return 3;
    case PermissionStatus::denied: return 1;
    case PermissionStatus::notDetermined: return 0;
    }
    // Reached only by a value outside the three cases; it counts as not determined.
    return 0;
}

bool BrimoraBenchmarkFacade::isVietnameseOnDeviceSpeechAvailable() { return false; }

// Returns the chunk's size in bytes plus the byte lengths of three caption texts. A failed load or
// export ends the call before any caption work.
std::expected<qint64, JobError> BrimoraBenchmarkFacade::runVietnamesePCMPreprocessAndCueExport(const QString& audioPath)
{
    std::expected<MediaAsset, MovieExportError> asset = MediaAsset::load(audioPath);
    if (!asset)
        return std::unexpected(JobError::failure(asset.error()));
    // Disabled tracks are left out of the mix. If that leaves nothing, the first track is used
    // even though it is disabled; a file without audio tracks passes an empty list on.
    QList<MediaAsset::Track> tracks;
    for (const MediaAsset::Track& track : asset->audioTracks)
        if (track.isEnabled)
            tracks.append(track);
    if (tracks.isEmpty() && !asset->audioTracks.isEmpty())
        tracks.append(asset->audioTracks.first());
    // An unknown duration counts as 0 and is raised to the shortest exportable range, so the range
    // is never shorter than that.
    const double duration =
        std::max(asset->duration.value_or(0.0), WordTimestampTranscriber::shortestExportedRange);

    // Three outcomes are possible: an error, no file, or the path of a written chunk. Having no
    // file is not a failure; it adds 0 and the caption work still runs.
    std::expected<std::optional<QString>, JobError> chunk =
        WordTimestampTranscriber::exportMixedMonoPCMChunk(*asset, tracks, 0, duration);
    if (!chunk)
        return std::unexpected(chunk.error());
    qint64 sum = 0;
    if (const std::optional<QString>& file = *chunk) {
        const QFileInfo info(*file);
        if (!info.exists()) {
            QFile::remove(*file);
            return std::unexpected(JobError::systemFailure(QStringLiteral("The audio chunk could not be read.")));
        }
        // The size must be read before the chunk is deleted. This function removes the file
        // itself, so repeated runs leave none behind.
        sum += info.size();
        QFile::remove(*file);
    }

    const QList<TimedWord>& words = benchmarkSpeechWords();
    const QList<CaptionCue> first = WordTimestampTranscriber::groupWordsIntoCues(words, 0, 0.8);
    // The list has 34 words, so this second window starts at index 22, the "Brimora" at 6.55. Its
    // words are also in the first window, which gives the merge overlapping cues to work on.
    const QList<CaptionCue> second = WordTimestampTranscriber::groupWordsIntoCues(words.mid(words.size() - 12), 8.4, 0.8);
    const QList<CaptionCue> replaced = replaceCaptionText(WordTimestampTranscriber::mergeWindowCues(first, second),
                                                          QStringLiteral("Brimora"), QStringLiteral("Brimora Studio"));
    // The same cues are written as SRT, as WebVTT and as plain retimed text, so each of the three
    // paths adds to the sum.
    sum += speechUtf8Length(subtitleDocument(replaced, SubtitleExportFormat::srt, 0, std::nullopt, 1.0));
    sum += speechUtf8Length(makeWebVTT(replaced, 0, std::nullopt, 1.0));
    sum += speechUtf8Length(captionCueTexts(retimeCaptionCues(replaced, 0, std::nullopt, 1.0)).join(QLatin1Char('\n')));
    return sum;
}

// Unlike the fixed-word workload, the cues here come from the audio, so the counts vary with the
// file.
std::expected<BrimoraBenchmarkFacade::TranscriptionSummary, JobError>
BrimoraBenchmarkFacade::runVietnameseEndToEndTranscription(const QString& audioPath)
{
    std::expected<QList<CaptionCue>, JobError> cues =
        WordTimestampTranscriber::transcribe(audioPath, SubtitleLanguage::vietnamese);
    if (!cues)
        return std::unexpected(cues.error());
    TranscriptionSummary summary;
    summary.cueCount = int(cues->size());
    summary.srtBytes = speechUtf8Length(subtitleDocument(*cues, SubtitleExportFormat::srt, 0, std::nullopt, 1.0));
    // Holds the text of all cues joined by spaces, not just an excerpt.
    summary.sampleText = captionCueTexts(*cues).join(QLatin1Char(' '));
    return summary;
}
