#pragma once

#include <QString>

// What the overlap search decided about two consecutive frames. A shift s means
// that current row r shows what previous row r + s showed: the content moved up
// by s rows and s new rows appeared at the bottom.
struct ScrollMatch {
    enum class Kind {
        matched,   // scrolled down by shift rows
        unchanged, // not scrolled, scrolled back, or by less than a step: ignore the frame
        noMatch,   // changed, but no trustworthy overlap (scrolling too fast)
    };
    Kind kind = Kind::noMatch;
    int shift = 0; // only for matched

    static ScrollMatch matched(int shift) { return {Kind::matched, shift}; }
    static ScrollMatch unchanged() { return {Kind::unchanged, 0}; }
    static ScrollMatch noMatch() { return {Kind::noMatch, 0}; }

    bool operator==(const ScrollMatch&) const = default;
    // "matched(42)", "unchanged", "noMatch": for logs and test output.
    QString toString() const;
};
