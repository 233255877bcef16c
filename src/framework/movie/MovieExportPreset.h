#pragma once

#include <QSize>
#include <QString>

#include <optional>

// What an export does to the streams: copy them as they are (passthrough), or
// encode them anew at a quality and a largest size. The string values are the
// preset names the tools store and pass around.
enum class MovieExportPreset {
    passthrough,        // "AVAssetExportPresetPassthrough"
    highestQuality,     // "AVAssetExportPresetHighestQuality": H.264 and AAC
    preset1280x720,     // "AVAssetExportPreset1280x720"
    preset1920x1080,    // "AVAssetExportPreset1920x1080"
    preset3840x2160,    // "AVAssetExportPreset3840x2160"
    hevcHighestQuality, // "AVAssetExportPresetHEVCHighestQuality": HEVC and AAC
    hevc1920x1080,      // "AVAssetExportPresetHEVC1920x1080"
    hevc3840x2160,      // "AVAssetExportPresetHEVC3840x2160"
};

QString toString(MovieExportPreset preset);
std::optional<MovieExportPreset> movieExportPresetFromString(const QString& name);

// How a transcoding preset encodes.
struct MovieEncoding {
    const char* videoEncoder; // FFmpeg encoder name
    std::optional<QSize> maximumSize;
    int constantRateFactor;       // the encoder's quality scale: lower is better
    const char* speed;            // the encoder's speed preset
    int audioBitRatePerChannel;   // AAC, bits per second
};

// Nothing for passthrough.
std::optional<MovieEncoding> movieEncoding(MovieExportPreset preset);

// The frame size an encode writes: the source scaled down to fit the box with
// its proportions kept, never scaled up, both sides even (4:2:0 needs them so).
QSize fittedVideoSize(QSize source, std::optional<QSize> box);
