#pragma once

#include "framework/ToolManifest.h"

// Video Studio: converts, compresses to a target size, extracts audio, cuts,
// writes subtitles and makes GIFs of queued movies. No settings view and no
// background service; its page works over VideoConverterStore::shared().
class VideoToolModule {
public:
    // The tool id, also the id of its jobs and the key of its theme and hand-overs.
    static constexpr char toolID[] = "video.convert-video";

    // Plain data, made on the first request and the same ever after.
    static const ToolManifest& staticManifest();
    const ToolManifest& manifest() const { return staticManifest(); }
};
