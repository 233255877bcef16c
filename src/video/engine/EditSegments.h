#pragma once

#include "framework/Hasher.h"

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

// A timed privacy mask or spotlight over a rectangle of the recorded frame
// (fractions, origin at the top left, y measured down).
struct VideoMaskSegment {
    enum class Kind { blur, pixelate, solid, spotlight };

    QUuid id;
    Kind kind = Kind::blur;
    QString label;
    double start = 0;
    double end = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double intensity = 0;
    double cornerRadius = 0;

    friend bool operator==(const VideoMaskSegment&, const VideoMaskSegment&) = default;
};

QString toString(VideoMaskSegment::Kind kind);
std::optional<VideoMaskSegment::Kind> maskKindFromString(const QString& raw);
// The untranslated title ("Pixelate"); look it up before showing it.
QString maskKindTitle(VideoMaskSegment::Kind kind);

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
void hashInto(Hasher& hasher, const VideoMaskSegment& mask);
void hashInto(Hasher& hasher, const CaptionCue& cue);

// How the drawn cursor follows the recorded pointer.
enum class CursorSmoothingPreset { smooth, medium, rapid, none };

QString toString(CursorSmoothingPreset preset);
std::optional<CursorSmoothingPreset> cursorSmoothingPresetFromString(const QString& raw);
