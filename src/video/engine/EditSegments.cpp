/*
 * Turns the enumerations of an edit into their fixed texts and back, and feeds zooms, masks and
 * captions into a hasher. Reading a text back yields nothing when no value has that name, so the
 * caller chooses the fallback. The hash functions build on the same texts, for ids as well as for
 * mask kinds, so changing one of these texts changes the hashes too.
 */
#include "video/engine/EditSegments.h"

#include "screenshot/model/EnumNames.h"
#include "services/localization/LocalizationCenter.h"

namespace {

// In the order in which Kind declares its values: the name helpers are given only this table and
// the value, so the position is the sole link between them.
constexpr std::array<const char*, 4> maskKindNames{"blur", "pixelate", "solid", "spotlight"};

} // namespace

QString toString(VideoMaskSegment::Kind kind) { return enumName(maskKindNames, kind); }

std::optional<VideoMaskSegment::Kind> maskKindFromString(const QString& raw)
{
    return enumFromName<VideoMaskSegment::Kind>(maskKindNames, raw);
}

QString maskKindTitle(VideoMaskSegment::Kind kind)
{
    switch (kind) {
    case VideoMaskSegment::Kind::blur: return BRIMORA_TEXT("Blur");
    case VideoMaskSegment::Kind::pixelate: return BRIMORA_TEXT("Pixelate");
    case VideoMaskSegment::Kind::solid: return BRIMORA_TEXT("Solid");
    case VideoMaskSegment::Kind::spotlight: return BRIMORA_TEXT("Spotlight");
    }
    // Reached only by a number outside the enumeration. The switch has no default, which lets a
    // compiler warn when a new kind lacks a title.
    return {};
}

QString toString(SubtitleExportFormat format)
{
    switch (format) {
    case SubtitleExportFormat::srt: return QStringLiteral("srt");
    case SubtitleExportFormat::vtt: return QStringLiteral("vtt");
    case SubtitleExportFormat::txt: return QStringLiteral("txt");
    }
    return {};
}

std::optional<SubtitleExportFormat> subtitleExportFormatFromString(const QString& raw)
{
    // Compares against toString, so both directions share one set of names. The match is exact:
    // "srt" is found, "SRT" is not. A new format has to join this list as well.
    for (SubtitleExportFormat format : {SubtitleExportFormat::srt, SubtitleExportFormat::vtt, SubtitleExportFormat::txt})
        if (toString(format) == raw)
            return format;
    return std::nullopt;
}

QString fileExtension(SubtitleExportFormat format)
{
    return toString(format);
}

QString uuidText(const QUuid& id)
{
    // QUuid writes its hex digits in lower case, hence the conversion.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Covers the same fields as the struct's equality. A field added to the struct belongs here too,
// or two zooms differing only in it would hash alike.
void hashInto(Hasher& hasher, const ZoomSegment& segment)
{
    hasher.combine(uuidText(segment.id));
    hasher.combine(segment.start);
    hasher.combine(segment.end);
    hasher.combine(segment.scale);
    hasher.combine(segment.focusX);
    hasher.combine(segment.focusY);
    hasher.combine(segment.followPointer);
}

void hashInto(Hasher& hasher, const VideoMaskSegment& mask)
{
    hasher.combine(uuidText(mask.id));
    // Hashed by name, so the hash does not depend on the numeric value of the kind.
    hasher.combine(toString(mask.kind));
    hasher.combine(mask.label);
    hasher.combine(mask.start);
    hasher.combine(mask.end);
    hasher.combine(mask.x);
    hasher.combine(mask.y);
    hasher.combine(mask.width);
    hasher.combine(mask.height);
    hasher.combine(mask.intensity);
    hasher.combine(mask.cornerRadius);
}

void hashInto(Hasher& hasher, const CaptionCue& cue)
{
    hasher.combine(uuidText(cue.id));
    hasher.combine(cue.start);
    hasher.combine(cue.end);
    hasher.combine(cue.text);
}

QString toString(CursorSmoothingPreset preset)
{
    switch (preset) {
    case CursorSmoothingPreset::smooth: return QStringLiteral("smooth");
    case CursorSmoothingPreset::medium: return QStringLiteral("medium");
    case CursorSmoothingPreset::rapid: return QStringLiteral("rapid");
    case CursorSmoothingPreset::none: return QStringLiteral("none");
    }
    return {};
}

// The text "none" gives the preset of that name, while an unknown text gives an empty optional;
// callers must keep the two apart.
std::optional<CursorSmoothingPreset> cursorSmoothingPresetFromString(const QString& raw)
{
    for (CursorSmoothingPreset preset : {CursorSmoothingPreset::smooth, CursorSmoothingPreset::medium,
                                         CursorSmoothingPreset::rapid, CursorSmoothingPreset::none})
        if (toString(preset) == raw)
            return preset;
    return std::nullopt;
}
