#pragma once

#include <QImage>
#include <QString>

// The tray icon's artwork made from the application icon: the SVG's mark (its
// "mark-ring" and "mark-sparkle", with "mark-gap" cut out between them), placed
// by its 36-unit "mark-frame" in a square of `pixels`, black on transparent.
// Only its coverage counts: the tray inks it for the panel. Null when the file
// is not such an icon.
QImage renderStatusItemArtwork(const QString& svgPath, int pixels);
