#pragma once

#include "video/converter/pages/VideoToolView.h"
#include "video/engine/EditSegments.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class Job;
class LocalizationCenter;

// The Subtitles tab's actions: the batch that writes a subtitle file for every
// queued file, the transcript's copy, delete and save, and the burn-in of the
// edited cues into a copy of the one queued video.

// How long the toasts of a saved file and of a copied transcript show.
inline constexpr double savedSubtitlesToastSeconds = 4.0;
inline constexpr double copiedTranscriptToastSeconds = 3.0;

// The tab's symbol: its run button and its summaries.
QString subtitleSymbol();

// "SRT", "VTT" or "TXT", as titles put the format.
QString subtitleFormatTitle(SubtitleExportFormat format);

// Submits one job over the queued files with the chosen language and format;
// once it completes with files, the banner and a toast say how many.
Job* startSubtitleBatch(const VideoToolView::RunContext& run);
// What a batch that ended shows: nothing unless it completed with files.
std::optional<VideoToolView::Summary> subtitleBatchSummary(const Job& job, SubtitleExportFormat format,
                                                           const QList<VideoRunOutputs::File>& files);

// The cues' trimmed texts, blank and too-short cues left out, one a line.
QString transcriptText(const QList<CaptionCue>& cues);
// Puts the transcript on the clipboard and says so in a toast.
void copyTranscript(const VideoToolView::RunContext& run);
void removeCue(VideoSubtitleSession& subtitles, const QUuid& id);
// Writes the cues beside the first queued file (or where the output policy
// says), never over a file; records the saved file as a completed job and
// shows it in the banner and a toast. A failed write shows in the warning row.
std::optional<QUrl> saveSubtitles(const VideoToolView::RunContext& run, SubtitleExportFormat format);

// Burns the cues into an MP4 copy of the first queued file with the style, the
// Convert tab's codec and the strip option as they are now.
VideoToolView::Submitted startSubtitleBurnIn(const VideoToolView::RunContext& run);
