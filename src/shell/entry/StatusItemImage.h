#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

// The tray icon's image: the shipped artwork when present, else the drawn glyph,
// in a variant for light panels (dark ink) and one for dark panels (light ink),
// since tray hosts do not tint the icon themselves. 18 × 18 points either way.
QIcon makeStatusItemTemplateImage(bool darkPanel);
QIcon makeStatusItemTemplateImage(bool darkPanel, const QString& resourceFolder);

// The images the icon is made of: the artwork found in the folder
// ("MenuBarIconTemplate@2x.png" first, then "MenuBarIconTemplate.png"), else the
// drawn glyph; each inked for the panel and at the pixel ratio that makes it 18 points.
QList<QImage> statusItemImageRepresentations(bool darkPanel, const QString& resourceFolder);

// The ink of the mark: dark on light panels, light on dark ones.
QColor statusItemInkColor(bool darkPanel);

// The drawn glyph alone, 36 × 36 pixels at pixel ratio 2.
QImage drawStatusItemGlyph(bool darkPanel);

// Where the program's resources sit: <program folder>/../share/brimora.
QString statusItemResourceFolder();
