#pragma once

#include <QFuture>

// The self-timer bubble.
class CountdownOverlay {
public:
    // Under 1 second: true at once, without a window. Otherwise a 170 × 170
    // bubble counts the seconds down in the middle of the primary screen's
    // available area, above other windows; true when the time has run out,
    // false on Escape or when there is no screen. GUI thread.
    static QFuture<bool> run(int seconds);
};
