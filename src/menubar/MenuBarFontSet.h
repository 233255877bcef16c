#pragma once

#include <QFont>

// The fonts every section of the tray panel draws its text with, sized by the
// Studio font scale. Two sets are equal when their scales are; fonts are not compared.
struct MenuBarFontSet {
    double scale = 1;
    QFont cardTitleBold;
    QFont rowTitleSemibold;
    QFont titleBoldMono;
    QFont subtitleRegular;
    QFont subtitleBoldMono;
    QFont captionRegular;
    QFont captionMedium;
    QFont captionMediumMono;
    QFont captionSemibold;
    QFont captionSemiboldMono;
    QFont microRegular;
    QFont microMono;
    QFont microMedium;
    QFont microMediumMono;
    QFont microSemibold;
    QFont microSemiboldMono;
    QFont microBold;
    QFont microBoldMono;
    QFont monoBoldMono;
    QFont compactChevron;
    QFont utilityLabelMedium;
    QFont utilityLabelSemibold;
    QFont utilityIcon;
    QFont utilityChevron;

    explicit MenuBarFontSet(double scale);

    // The set for a scale, built on first use and kept for the process's life.
    // GUI thread only.
    static const MenuBarFontSet& cached(double scale);

    friend bool operator==(const MenuBarFontSet& a, const MenuBarFontSet& b) { return a.scale == b.scale; }
};
