#pragma once

#include "screenshot/scrolling/ScrollingStitchOutcome.h"

#include <QImage>

#include <optional>

// What the engine reports after every frame, for the session's status line and preview column.
struct ScrollingStitchUpdate {
    ScrollingStitchOutcome outcome;
    std::optional<QImage> newTile;              // preview of the rows just added (the whole first frame at the start)
    std::optional<QImage> replacementFirstTile; // the first frame without the footer found at the first step
    int totalWidth = 0;
    int totalHeight = 0;
    int framesStitched = 0;
    int detectedStickyHeader = 0;
    int detectedStickyFooter = 0;
};
