#pragma once

class QWidget;

// Without a compositor a window's transparent corners would show black, so the
// window is cut to its rounded shape; with one the cut is cleared. Call again
// on each resize. A window whose rounded shape sits inset inside its rectangle
// is cut to that shape.
void applyRoundedWindowMask(QWidget& window, double radius, bool composites, double inset = 0);
