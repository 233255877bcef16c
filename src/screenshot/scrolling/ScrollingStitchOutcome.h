#pragma once

#include <QString>

// What the stitch engine did with one frame.
struct ScrollingStitchOutcome {
    enum class Kind {
        started,          // taken as the first frame of a session (width, height)
        appended,         // a strip was appended (stripHeight, totalHeight)
        maxHeightReached, // the stitched height is at its limit (totalHeight)
        unchanged,        // ignored: no scroll, scrolled back, below a step, nothing left to add
        noMatch,          // scrolled, but cannot be matched (scrolling too fast)
        invalidFrame,     // unusable: other size than the first frame, no signature, encoding failed
    };
    Kind kind = Kind::invalidFrame;
    int width = 0;
    int height = 0;
    int stripHeight = 0;
    int totalHeight = 0;

    static ScrollingStitchOutcome started(int width, int height) { return {Kind::started, width, height, 0, 0}; }
    static ScrollingStitchOutcome appended(int stripHeight, int totalHeight)
    {
        return {Kind::appended, 0, 0, stripHeight, totalHeight};
    }
    static ScrollingStitchOutcome maxHeightReached(int totalHeight) { return {Kind::maxHeightReached, 0, 0, 0, totalHeight}; }
    static ScrollingStitchOutcome unchanged() { return {Kind::unchanged}; }
    static ScrollingStitchOutcome noMatch() { return {Kind::noMatch}; }
    static ScrollingStitchOutcome invalidFrame() { return {Kind::invalidFrame}; }

    bool operator==(const ScrollingStitchOutcome&) const = default;
    // "appended(120, 1020)", "unchanged" …: for logs and test output.
    QString toString() const;
};
