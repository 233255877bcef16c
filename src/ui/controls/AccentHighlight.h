#pragma once

#include <QColor>

class QWidget;
class ThemeManager;

// Gives the widget's highlight (a slider's filled groove) the accent as the preferred
// scheme shows it, now and whenever the theme changes.
void tintHighlight(QWidget& widget, const QColor& accent, ThemeManager& themeManager);
