/*
 * Builds a Studio button in the secondary style and sets its leading symbol once, at construction;
 * the rest is inherited.
 */
#include "screenshot/capture/CaptureToastSymbolButton.h"

CaptureToastSymbolButton::CaptureToastSymbolButton(const QString& symbol, const QString& text,
                                                   const StudioSecondaryButtonStyle& style,
                                                   ThemeManager& themeManager, QWidget* parent)
    : StudioButton(text, style, themeManager, parent)
{
    setSymbol(symbol);
}
