/*
 * Builds the panel's fonts for a scale and shares one set among all callers that ask for the same
 * scale. The constructor passes unscaled base sizes and the scale to the Studio font functions;
 * cached() builds a set on first use and returns the stored one afterwards.
 */
#include "menubar/MenuBarFontSet.h"

#include "services/theme/StudioTextStyle.h"

#include <QHash>

#include <memory>

namespace {

// Fixes the argument order for the table below and defaults to the standard design, which
// monoBoldMono alone overrides.
QFont font(double base, QFont::Weight weight, bool monospacedDigit, double scale,
           StudioFontDesign design = StudioFontDesign::standard)
{
    return studioCustomFont(base, weight, design, monospacedDigit, scale);
}

} // namespace

// The flag decides on monospaced digits, not the field's name: utilityLabelSemibold asks for them
// too.
MenuBarFontSet::MenuBarFontSet(double scale)
    : scale(scale),
      cardTitleBold(font(14, QFont::Bold, false, scale)),
      rowTitleSemibold(font(13.5, QFont::DemiBold, false, scale)),
      titleBoldMono(font(17, QFont::Bold, true, scale)),
      subtitleRegular(font(12, QFont::Normal, false, scale)),
      subtitleBoldMono(font(12, QFont::Bold, true, scale)),
      captionRegular(font(11.5, QFont::Normal, false, scale)),
      captionMedium(font(11.5, QFont::Medium, false, scale)),
      captionMediumMono(font(11.5, QFont::Medium, true, scale)),
      captionSemibold(font(11.5, QFont::DemiBold, false, scale)),
      captionSemiboldMono(font(11.5, QFont::DemiBold, true, scale)),
      microRegular(font(10.5, QFont::Normal, false, scale)),
      // The micro style with its own defaults: semibold, default design.
      microMono(studioFont(StudioTextStyle::micro, scale, std::nullopt, std::nullopt, true)),
      microMedium(font(10.5, QFont::Medium, false, scale)),
      microMediumMono(font(10.5, QFont::Medium, true, scale)),
      microSemibold(font(10.5, QFont::DemiBold, false, scale)),
      microSemiboldMono(font(10.5, QFont::DemiBold, true, scale)),
      microBold(font(10.5, QFont::Bold, false, scale)),
      microBoldMono(font(10.5, QFont::Bold, true, scale)),
      monoBoldMono(font(12, QFont::Bold, true, scale, StudioFontDesign::monospaced)),
      compactChevron(font(8.5, QFont::Bold, false, scale)),
      utilityLabelMedium(font(13, QFont::Medium, false, scale)),
      utilityLabelSemibold(font(13, QFont::DemiBold, true, scale)),
      utilityIcon(font(13.5, QFont::DemiBold, false, scale)),
      utilityChevron(font(10.5, QFont::DemiBold, false, scale))
{
}

const MenuBarFontSet& MenuBarFontSet::cached(double scale)
{
    // Sets are never removed, so the references handed out stay valid.
    static QHash<double, std::shared_ptr<const MenuBarFontSet>> sets;
    // The key is the exact double, so scales that differ only by rounding get separate sets. The
    // lookup takes no lock, so calls from several threads must not overlap.
    auto found = sets.constFind(scale);
    if (found == sets.constEnd())
        found = sets.insert(scale, std::make_shared<const MenuBarFontSet>(scale));
    // The first star reaches the shared pointer and the second the set, which stays in place on
    // the heap even when the hash grows and moves its entries.
    return **found;
}
