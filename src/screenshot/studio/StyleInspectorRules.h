#pragma once

#include "screenshot/model/ScreenshotStyle.h"

#include <QString>

#include <array>
#include <optional>

// The rules of the style inspector that do not need a widget: its fill tabs,
// swatches, value texts and the padding that follows a backdrop choice.
namespace StyleInspectorRules {

// Raw values (and tab titles) "Gradient", "Solid", "Wallpaper", "Plain".
enum class FillTab { gradient, solid, wallpaper, plain };
inline constexpr std::array<FillTab, 4> allFillTabs{FillTab::gradient, FillTab::solid, FillTab::wallpaper,
                                                    FillTab::plain};
QString toString(FillTab tab);
// The tab whose fill case matches, whatever the payload.
FillTab fillTab(const ScreenshotStyle::Fill& fill);

// The six solid swatches: white, near-black, blue, violet, green, coral.
const std::array<RGBAColor, 6>& solidSwatches();

inline constexpr double paddingAfterPlain = 56;
// A backdrop chosen after Plain brings the padding back: exactly 0 becomes 56.
void applyPaddingRule(ScreenshotStyle& style);

// The blur's whole number, its fraction dropped.
qint64 blurNumber(double blur);

// The tab the Background card shows after a fill change: a shown Wallpaper
// tab stays for a gradient, otherwise the new fill's tab.
FillTab tabAfterFillChange(FillTab shown, const ScreenshotStyle::Fill& fill);

} // namespace StyleInspectorRules
