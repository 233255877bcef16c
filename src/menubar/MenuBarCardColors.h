#pragma once

#include <QColor>

// The colours both drawn cards take from the appearance: text in three
// strengths, fills, the card itself and the system colours.
struct MenuBarCardColors {
    explicit MenuBarCardColors(bool isDark);

    bool isDark;
    QColor primary;
    QColor secondary;
    QColor tertiary;
    // Rows and metric cells.
    QColor rowFill;
    // Bar and gauge tracks.
    QColor track;
    QColor cardBackground;
    QColor cardBorder;
    QColor red;
    QColor orange;
    QColor green;
    QColor blue;

    // White in the dark appearance, black in the light one, at this opacity.
    QColor neutral(double alpha) const;
};
