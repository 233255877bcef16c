#pragma once

#include "ui/controls/StudioButton.h"

// A secondary Studio button that leads with a symbol, such as the toast's "Pin".
class CaptureToastSymbolButton : public StudioButton {
    Q_OBJECT
public:
    CaptureToastSymbolButton(const QString& symbol, const QString& text, const StudioSecondaryButtonStyle& style,
                             ThemeManager& themeManager, QWidget* parent = nullptr);
};
