#pragma once

#include "services/theme/ToolTheme.h"
#include "video/converter/pages/VideoToolView.h"

class ThemeManager;
class VideoTabSection;

// Fills the section of the Compress, Extract Audio, Quick Trim, Subtitles or GIF tab: the
// tab's content in its card and its button under it. Other tabs are left as they are.
void addVideoTabContent(VideoTabSection& section, const VideoToolView::RunContext& run, const ToolTheme& theme,
                        ThemeManager& themeManager);
