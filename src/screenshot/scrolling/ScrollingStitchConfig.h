#pragma once

// Tuning values of the scrolling stitcher. The engine is built with these
// defaults and never changes them.
struct ScrollingStitchConfig {
    int signatureWidth = 128;               // columns a frame is squeezed to for matching
    int previewWidth = 220;                 // widest preview tile
    int maxHeightPixels = 16000;            // tallest stitched image
    int minStepPixels = 6;                  // smallest scroll (rows) that counts as a step
    double minOverlapFraction = 0.18;       // of the matching band
    int minOverlapPixels = 44;
    double maxHeaderFraction = 0.28;        // of the frame height
    double maxFooterFraction = 0.22;
    float staticRowThreshold = 2.4f;        // per-row difference of an unchanged row
    float stationaryFrameThreshold = 1.4f;  // whole-band difference of a frame that did not scroll
    float maxAcceptedMAD = 8.0f;            // largest mean absolute difference of a match
};
