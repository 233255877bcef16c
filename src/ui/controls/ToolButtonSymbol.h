#pragma once

#include <QString>

class QToolButton;

// Gives a tool button (a menu label) a symbol of the icon table before its
// text, tinted like the text and re-tinted when the palette changes. The name
// is kept in the button's "symbol" property.
void setToolButtonSymbol(QToolButton* button, const QString& symbol);
