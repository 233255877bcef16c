#pragma once

#include "screenshot/model/Hasher.h"

#include <QString>
#include <QUuid>

#include <optional>

// A timed zoom of an edit; times are seconds on the recording's own timeline,
// the focus a fraction of the recorded frame from its top left.
struct ZoomSegment {
    QUuid id;
    double start = 0;
    double end = 0;
    double scale = 1;
    double focusX = 0.5;
    double focusY = 0.5;
    bool followPointer = false;

    friend bool operator==(const ZoomSegment&, const ZoomSegment&) = default;
};

// One timed caption, in seconds on the recording's own timeline.
struct CaptionCue {
    QUuid id;
    double start = 0;
    double end = 0;
    QString text;

    friend bool operator==(const CaptionCue&, const CaptionCue&) = default;
};

enum class SubtitleExportFormat { srt, vtt, txt };

QString toString(SubtitleExportFormat format);
std::optional<SubtitleExportFormat> subtitleExportFormatFromString(const QString& raw);
// The file extension of the format ("srt", "vtt", "txt").
QString fileExtension(SubtitleExportFormat format);

// Upper-case UUID text without braces, the form ids take in files and hashes.
QString uuidText(const QUuid& id);

void hashInto(Hasher& hasher, const ZoomSegment& segment);
void hashInto(Hasher& hasher, const CaptionCue& cue);

// How the drawn cursor follows the recorded pointer.
enum class CursorSmoothingPreset { smooth, medium, rapid, none };

QString toString(CursorSmoothingPreset preset);
std::optional<CursorSmoothingPreset> cursorSmoothingPresetFromString(const QString& raw);
