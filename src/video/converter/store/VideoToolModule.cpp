/*
 * Describes the video tool to the program and makes its page. The manifest is constant data shared
 * by callers, while the page comes from the maker given to the constructor, which is called anew
 * for each view.
 */
#include "video/converter/store/VideoToolModule.h"

#include "framework/ToolIDs.h"
#include "services/localization/LocalizationCenter.h"

namespace {

// Only for identifiers that ContentType knows: the lookup's result is dereferenced directly.
ContentType tableType(const char* identifier) { return *ContentType::fromIdentifier(QString::fromLatin1(identifier)); }

} // namespace

const ToolManifest& VideoToolModule::staticManifest()
{
    // Built once, on the first call, and then handed out by reference, so callers may keep the
    // reference for the program's lifetime.
    static const ToolManifest manifest{
        .id = ToolID::convertVideo,
        .title = BRIMORA_TEXT("Video Studio"),
        .summary = BRIMORA_TEXT(
            "Convert, compress to target MB, extract audio, quick trim, generate subtitles, and export Video → GIF."),
        .category = ToolCategory::media,
        .symbol = QStringLiteral("film.stack"),
        .keywords = {QStringLiteral("video"),     QStringLiteral("audio"),      QStringLiteral("convert"),
                     QStringLiteral("compress"),  QStringLiteral("size"),       QStringLiteral("mb"),
                     QStringLiteral("extract"),   QStringLiteral("m4a"),        QStringLiteral("wav"),
                     QStringLiteral("trim"),      QStringLiteral("cut"),        QStringLiteral("subtitle"),
                     QStringLiteral("subtitles"), QStringLiteral("srt"),        QStringLiteral("vtt"),
                     QStringLiteral("captions"),  QStringLiteral("transcribe"), QStringLiteral("gif"),
                     QStringLiteral("mp4"),       QStringLiteral("mov"),        QStringLiteral("hevc"),
                     QStringLiteral("h264")},
        .accepts = {ContentType::movie(), tableType("public.mpeg-4"), tableType("com.apple.quicktime-movie"),
                    ContentType::audio()},
        .permissions = {},
        .themeKey = ToolThemeKey::convertVideo,
        .logCategory = lcVideo,
    };
    return manifest;
}

std::unique_ptr<QWidget> VideoToolModule::makeMainView() const
{
    // Without a maker the caller still gets a widget, just a blank one, and need not treat that
    // case separately.
    return makePage_ ? makePage_() : std::make_unique<QWidget>();
}
