#pragma once

#include <QFuture>

// The countdown before a recording or a delayed capture.
class CountdownOverlay {
public:
    // Under 1 second: true at once, without a window. Otherwise a 170 × 170
    // bubble in the middle of the primary screen's work area, above other
    // windows, shows n, n − 1, … 1, a second each; true when the time has run
    // out, false on Escape (from any application; the keyboard is not taken)
    // or when there is no screen. GUI thread.
    static QFuture<bool> run(int seconds);
};
