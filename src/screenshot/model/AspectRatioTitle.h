#pragma once

#include "screenshot/model/ScreenshotStyle.h"

#include <QString>

// A picker's title for the preset, untranslated: "Auto", "16:9" …
QString aspectRatioTitle(ScreenshotStyle::AspectRatioPreset preset);
