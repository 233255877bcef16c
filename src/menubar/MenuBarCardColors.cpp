/*
 * Derives a card's whole palette from one dark flag: text, fills and borders are translucent
 * neutrals, while the signal colours come from StatusColors.
 */
#include "menubar/MenuBarCardColors.h"

#include "ui/controls/ColorOpacity.h"
#include "ui/pages/StatusColors.h"

// isDark has to stay declared ahead of the colours, because neutral() reads it while they are
// still being initialised.
MenuBarCardColors::MenuBarCardColors(bool dark)
    : isDark(dark), primary(neutral(dark ? 0.92 : 0.88)), secondary(neutral(dark ? 0.6 : 0.56)),
      tertiary(neutral(dark ? 0.35 : 0.3)), rowFill(neutral(dark ? 0.055 : 0.045)), track(neutral(0.08)),
      cardBackground(neutral(dark ? 0.055 : 0.04)), cardBorder(neutral(dark ? 0.09 : 0.07)),
      red(StatusColors::red(dark ? ColorScheme::dark : ColorScheme::light)),
      orange(StatusColors::orange(dark ? ColorScheme::dark : ColorScheme::light)),
      green(StatusColors::green(dark ? ColorScheme::dark : ColorScheme::light)),
      blue(StatusColors::blue(dark ? ColorScheme::dark : ColorScheme::light))
{
}

QColor MenuBarCardColors::neutral(double alpha) const
{
    return withAlpha(isDark ? QColor(Qt::white) : QColor(Qt::black), alpha);
}
