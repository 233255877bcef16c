/*
 * Builds errors by pairing a fixed domain name with a code and its text.
 */
#include "recording/engine/RecorderError.h"

#include <cstring>

extern "C" {
#include <libavutil/error.h>
}

RecorderError RecorderError::recorderKit(Code code)
{
    // Indexed by the code's value, so the order must follow the Code enum; the empty entry fills
    // index 0, as codes start at 1.
    static const char* const texts[] = {
        "",
        "No display available.",
        "Selected window is no longer available.",
        "Failed to configure video writer input.",
        "The movie writer failed to start writing.",
        "No video frames were captured. Check that the X display can be recorded, or use the Compatibility Recorder.",
        "Recording writer failed unexpectedly.",
    };
    return {QStringLiteral("RecorderKit"), int(code), QString::fromUtf8(texts[int(code)])};
}

RecorderError RecorderError::posix(int error)
{
    return {QStringLiteral("POSIX"), error, QString::fromLocal8Bit(std::strerror(error))};
}

RecorderError RecorderError::ffmpeg(int error)
{
    // av_strerror fills in a generic text for a code it doesn't know, so its result needs no
    // check.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return {QStringLiteral("FFmpeg"), error, QString::fromUtf8(text)};
}

RecorderError RecorderError::stream(const QString& description)
{
    return {QStringLiteral("ScreenStream"), 1, description};
}
