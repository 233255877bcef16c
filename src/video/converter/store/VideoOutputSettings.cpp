/*
 * Resets both clip ranges: a 30 s clip gives Quick Trim 0 to 30 and the GIF 0 to 12.
 */
#include "video/converter/store/VideoOutputSettings.h"

#include <algorithm>

void VideoOutputSettings::fitRangesToClip(double clipSeconds)
{
    setTrimStart(0);
    setTrimEnd(clipSeconds);
    setGifStart(0);
    setGifEnd(std::min(clipSeconds, gifRangeLimit));
}
