#pragma once

#include "framework/jobs/JobError.h"
#include "framework/jobs/OutputPolicy.h"
#include "video/engine/EditSegments.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <optional>

// Caption cues as text: find and replace, retiming onto an exported video's
// timeline, and SubRip, WebVTT and plain-text documents. Pure apart from
// writeSubtitleFile.

QStringList captionCueTexts(const QList<CaptionCue>& cues);

// Every occurrence of find, letter case ignored, replaced by replacement as given.
// An empty find changes nothing.
QList<CaptionCue> replaceCaptionText(const QList<CaptionCue>& cues, const QString& find, const QString& replacement);

// The cues with more than 0.01 s inside [trimStart, trimEnd], times moved to the
// output timeline at max(speed, 0.25), texts trimmed, blank cues dropped; input
// order kept. No trimEnd means no end bound.
QList<CaptionCue> retimeCaptionCues(const QList<CaptionCue>& cues, double trimStart, std::optional<double> trimEnd,
                                    double speed);

// "HH:MM:SS<separator>mmm", hours unbounded; negative and non-finite seconds give zero.
QString formatSubtitleTimestamp(double seconds, const QString& separator);

// "MM:SS.t" below an hour, "H:MM:SS.t" from one on, to the nearest tenth;
// negative and non-finite seconds give "00:00.0".
QString formatTenthsTimecode(double seconds);

QString makeWebVTT(const QList<CaptionCue>& cues, double trimStart, std::optional<double> trimEnd, double speed);

QString subtitleDocument(const QList<CaptionCue>& cues, SubtitleExportFormat format, double trimStart,
                         std::optional<double> trimEnd, double speed);

// Writes the document of the cues (source timeline: trim 0, no end, speed 1) as
// UTF-8 to the first free "<source base>.<ext>", "<source base>-2.<ext>" … in the
// policy's output folder for source, and returns where it went.
std::expected<QUrl, JobError> writeSubtitleFile(const QList<CaptionCue>& cues, SubtitleExportFormat format,
                                                const QUrl& source, const OutputPolicy& policy,
                                                const OutputLocations& places = OutputLocations::system());
