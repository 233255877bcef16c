#pragma once

#include <QIcon>
#include <QImage>

// The tray icon's image: the shipped artwork when present, else the drawn glyph,
// in a variant for light panels (dark ink) and one for dark panels (light ink),
// since tray hosts do not tint the icon themselves.
QIcon makeStatusItemTemplateImage(bool darkPanel);
// The drawn glyph alone, 36 × 36 pixels.
QImage drawStatusItemGlyph(bool darkPanel);
