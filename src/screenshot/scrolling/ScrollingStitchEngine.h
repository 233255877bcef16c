#pragma once

#include "screenshot/scrolling/ScrollingFrameSignature.h"
#include "screenshot/scrolling/ScrollingStitchConfig.h"
#include "screenshot/scrolling/ScrollingStitchUpdate.h"
#include "screenshot/scrolling/StitchRules.h"

#include <QByteArray>
#include <QImage>

#include <optional>
#include <vector>

// Joins the frames of a scrolling capture into one tall image: each frame is
// matched against the last appended one, the rows that scrolled in are kept as a
// PNG strip, and compose() draws the first frame, the strips and the sticky
// footer. Not thread-safe: ScrollingStitchWorker runs every call on its own thread.
class ScrollingStitchEngine {
public:
    struct StripRecord {
        QByteArray pngData;
        int height = 0;
    };

    explicit ScrollingStitchEngine(ScrollingStitchConfig config = {});

    // None when the frame cannot start a session (the engine is then empty).
    std::optional<ScrollingStitchUpdate> begin(const QImage& firstFrame);
    ScrollingStitchUpdate append(const QImage& frame);
    // The stitched page, scaled down to fit maxHeight (the configured maximum when none).
    std::optional<QImage> compose(std::optional<int> maxHeight = std::nullopt) const;
    void reset();

    // Height of the image compose() draws at full scale.
    int totalHeight() const;
    const ScrollingStitchConfig& config() const { return config_; }

private:
    ScrollingStitchUpdate report(ScrollingStitchOutcome outcome) const;
    // The band at the bottom of a matched frame that is not cut into the strip.
    int bottomBandFor(int footer) const;
    // Takes the rows of the reference frame's bottom band that the last strip
    // still holds out of it (they showed a footer, not the page).
    void uncoverFooterRows(int band, const QImage& frame);

    const ScrollingStitchConfig config_;
    std::optional<QByteArray> firstFramePNG_;
    std::optional<QByteArray> lastFooterPNG_; // the reference frame's bottom uncoveredBottom_ rows
    std::optional<ScrollingFrameSignature> lastSignature_;
    std::vector<StripRecord> strips_;
    std::vector<float> scratchDiff_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int framesStitched_ = 0;
    int detectedStickyHeader_ = 0;
    int detectedStickyFooter_ = 0;
    int sessionStaticBottom_ = 0;
    StitchRules::PendingFooter pendingFooter_;

    // Bottom rows of the first frame left out of the page (its footer, found at the first step).
    int firstFrameCut_ = 0;
    // Bottom rows of the reference frame that the page holds only as the footer band, not as strips.
    int uncoveredBottom_ = 0;
    // Whether the last strip was cut from the reference frame (so its bottom rows are that frame's).
    bool lastStripFromReference_ = false;
};
