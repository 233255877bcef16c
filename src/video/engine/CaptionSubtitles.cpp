/*
 * Turns caption cues into subtitle text and saves it. Every document starts with
 * retimeCaptionCues, which clips the cues to the trim, shifts them to start at zero and divides by
 * the speed; the writer for the chosen format then lays out the result. Times are rounded once to
 * whole milliseconds or tenths and split with integer arithmetic. Saving goes through a pending
 * output that gets its final place only after the data is fully written.
 */
#include "video/engine/CaptionSubtitles.h"

#include "framework/jobs/PendingOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double slowestSpeed = 0.25;
// Seconds of source time, measured before the speed is applied.
constexpr double leastVisible = 0.01;

// A blank line ends a subtitle block, so the lines of one cue never hold one.
QString blockText(const QString& text)
{
    // The pair comes first in the pattern so that it counts as one break. Lines are kept with
    // their own spacing; trimming only decides whether a line is blank.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList kept;
    for (const QString& line : text.split(lineBreak))
        if (!line.trimmed().isEmpty())
            kept.append(line);
    return kept.join(QLatin1Char('\n'));
}

QString escapedForWebVTT(QString text)
{
    // The ampersand has to go first, or the ones added by the next two replacements would be
    // escaped again.
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return text;
}

QString subRip(const QList<CaptionCue>& cues)
{
    QStringList blocks;
    for (qsizetype i = 0; i < cues.size(); ++i) {
        const CaptionCue& cue = cues[i];
        // Numbers follow the position in the list, so cues dropped by retiming leave no gap. Each
        // block ends in a line break and the join adds another, which makes the blank line between
        // blocks.
        blocks.append(QString::number(i + 1) + QLatin1Char('\n') + formatSubtitleTimestamp(cue.start, QStringLiteral(","))
                      + QStringLiteral(" --> ") + formatSubtitleTimestamp(cue.end, QStringLiteral(",")) + QLatin1Char('\n')
                      + blockText(cue.text) + QLatin1Char('\n'));
    }
    return blocks.join(QLatin1Char('\n'));
}

QString webVTT(const QList<CaptionCue>& cues)
{
    QStringList blocks;
    for (const CaptionCue& cue : cues)
        blocks.append(formatSubtitleTimestamp(cue.start, QStringLiteral(".")) + QStringLiteral(" --> ")
                      + formatSubtitleTimestamp(cue.end, QStringLiteral(".")) + QLatin1Char('\n')
                      + escapedForWebVTT(blockText(cue.text)) + QLatin1Char('\n'));
    // The blank line after the header separates it from the first cue.
    return QStringLiteral("WEBVTT\n\n") + blocks.join(QLatin1Char('\n'));
}

QString plainText(const QList<CaptionCue>& cues)
{
    return captionCueTexts(cues).join(QLatin1Char('\n'));
}

}

QStringList captionCueTexts(const QList<CaptionCue>& cues)
{
    QStringList texts;
    texts.reserve(cues.size());
    for (const CaptionCue& cue : cues)
        texts.append(cue.text);
    return texts;
}

QList<CaptionCue> replaceCaptionText(const QList<CaptionCue>& cues, const QString& find, const QString& replacement)
{
    QList<CaptionCue> result = cues;
    // QString::replace matches an empty pattern between all characters and would scatter the
    // replacement through the text.
    if (find.isEmpty())
        return result;
    for (CaptionCue& cue : result)
        cue.text.replace(find, replacement, Qt::CaseInsensitive);
    return result;
}

QList<CaptionCue> retimeCaptionCues(const QList<CaptionCue>& cues, double trimStart, std::optional<double> trimEnd,
                                    double speed)
{
    // NaN fails the comparison and takes the floor too.
    const double rate = speed >= slowestSpeed ? speed : slowestSpeed;
    QList<CaptionCue> result;
    for (const CaptionCue& cue : cues) {
        const QString text = cue.text.trimmed();
        if (text.isEmpty())
            continue;
        // A cue from 4 to 9 s with a trim of 5 to 8 s and speed 2 is clipped to 5–8 and comes out
        // as 0 to 1.5 s.
        const double start = std::max(cue.start, trimStart);
        const double end = trimEnd ? std::min(cue.end, *trimEnd) : cue.end;
        // Also drops cues wholly outside the trim, whose clipped start is past their end, and cues
        // with a NaN time.
        if (!(start + leastVisible < end))
            continue;
        result.append(CaptionCue{cue.id, (start - trimStart) / rate, (end - trimStart) / rate, text});
    }
    return result;
}

QString formatSubtitleTimestamp(double seconds, const QString& separator)
{
    // Rounded before splitting so that the carry reaches every field: 59.9996 s becomes 60000 ms
    // and reads 00:01:00, not 59 seconds and 1000 ms.
    double rounded = std::round(seconds * 1000);
    // Beyond this the hours no longer fit; such a time is nonsense anyway.
    constexpr double largest = 9.0e15;
    if (!std::isfinite(rounded) || rounded < 0)
        rounded = 0;
    const qint64 t = qint64(std::min(rounded, largest));
    // 3661.5 s is 3661500 ms: 1 hour, 1 minute, 1 second and 500 ms.
    const qint64 hours = t / 3'600'000;
    const qint64 wholeSeconds = t / 1000;
    return QStringLiteral("%1:%2:%3%4%5")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg((wholeSeconds % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(wholeSeconds % 60, 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(t % 1000, 3, 10, QLatin1Char('0'));
}

QString formatTenthsTimecode(double seconds)
{
    // std::max keeps a NaN given as its first argument, so the finite test below is still needed.
    double rounded = std::round(std::max(seconds, 0.0) * 10);
    constexpr double largest = 9.0e15;
    if (!std::isfinite(rounded))
        rounded = 0;
    const qint64 tenths = qint64(std::min(rounded, largest));
    const qint64 wholeSeconds = tenths / 10;
    const QLatin1Char zero('0');
    // 36000 tenths are one hour. The test uses the rounded value, so 3599.96 s already reads
    // 1:00:00.0.
    if (tenths < 36000)
        return QStringLiteral("%1:%2.%3")
            .arg(wholeSeconds / 60, 2, 10, zero)
            .arg(wholeSeconds % 60, 2, 10, zero)
            .arg(tenths % 10);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(wholeSeconds / 3600)
        .arg((wholeSeconds % 3600) / 60, 2, 10, zero)
        .arg(wholeSeconds % 60, 2, 10, zero)
        .arg(tenths % 10);
}

QString makeWebVTT(const QList<CaptionCue>& cues, double trimStart, std::optional<double> trimEnd, double speed)
{
    return webVTT(retimeCaptionCues(cues, trimStart, trimEnd, speed));
}

QString subtitleDocument(const QList<CaptionCue>& cues, SubtitleExportFormat format, double trimStart,
                         std::optional<double> trimEnd, double speed)
{
    const QList<CaptionCue> retimed = retimeCaptionCues(cues, trimStart, trimEnd, speed);
    switch (format) {
    case SubtitleExportFormat::srt: return subRip(retimed);
    case SubtitleExportFormat::vtt: return webVTT(retimed);
    case SubtitleExportFormat::txt: return plainText(retimed);
    }
    // Reached only when format holds none of the listed values.
    return {};
}

std::expected<QUrl, JobError> writeSubtitleFile(const QList<CaptionCue>& cues, SubtitleExportFormat format,
                                                const QUrl& source, const OutputPolicy& policy,
                                                const OutputLocations& places)
{
    const QString folder = policy.outputDirectory(source, places);
    const QString base = baseNameWithoutExtension(QFileInfo(source.toLocalFile()).fileName());
    std::expected<PendingOutput, JobError> pending = PendingOutput::create(folder, base, fileExtension(format));
    if (!pending)
        return std::unexpected(pending.error());
    // These arguments leave ordinary times unchanged, but the cues still pass through retiming:
    // blank ones are dropped and a start before zero is moved to zero.
    const QByteArray data = subtitleDocument(cues, format, 0, std::nullopt, 1).toUtf8();
    QFile file(pending->path());
    // The flush pushes buffered bytes out here, so a full disk is noticed while the error can
    // still be returned; close() reports nothing.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()) {
        const QString reason = file.errorString();
        pending->discard();
        return std::unexpected(JobError::systemFailure(reason));
    }
    // Closed first, so the file is complete and no longer held open when it is put in place.
    file.close();
    return pending->place();
}
