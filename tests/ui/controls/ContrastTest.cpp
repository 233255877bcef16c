// Tool colours as the schemes show them: every tool's colour, badge symbol,
// switch track and selected chip stands out from what it is drawn on.
#include "services/theme/SchemeContrast.h"
#include "support/ViewServices.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/icons/StudioIcons.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ContrastTestFile {

namespace {

using enum ToolThemeKey;
const ToolThemeKey toolKeys[] = {recordScreen,     screenshot,          displays,     removeBackground,
                                 convertImages,    optimizeImages,      convertVideo, windowManager,
                                 clipboardManager, fileManagerCutPaste, freeUpSpace,  pdfStudio};

const ColorScheme schemes[] = {ColorScheme::light, ColorScheme::dark};

const char* nameOf(ColorScheme scheme) { return scheme == ColorScheme::dark ? "dark" : "light"; }

// The page window and a card on it, as they show in the scheme.
QList<QColor> surfaces(ThemeManager& theme, ColorScheme scheme)
{
    theme.setAppearance(scheme == ColorScheme::dark ? AppAppearance::dark : AppAppearance::light);
    const QColor window = theme.themePalette().color(QPalette::Window);
    return {window, composited(StudioCard::bodyFill(scheme), window)};
}

// A card of the scheme holding the widget, so the widget reads the scheme from its palette.
struct OnCard {
    QWidget window;
    StudioCard* card;
    OnCard(ThemeManager& theme, ColorScheme scheme)
    {
        theme.setAppearance(scheme == ColorScheme::dark ? AppAppearance::dark : AppAppearance::light);
        window.setPalette(theme.themePalette());
        card = new StudioCard(std::nullopt, std::nullopt, ToolTheme::accent().primary, 12, theme, &window);
    }
};

} // namespace

TEST(Contrast, EveryToolColourStandsOutOnBothSchemes)
{
    ViewServices f;
    for (const ColorScheme scheme : schemes) {
        const QList<QColor> behind = surfaces(f.theme, scheme);
        for (const ToolThemeKey id : toolKeys) {
            const QColor shown = f.theme.resolvingAccentPlaceholder(ToolTheme::forKey(id).primary, scheme, false);
            for (const QColor& surface : behind)
                EXPECT_GE(contrastRatio(shown, surface), 3.0)
                    << int(id) << " " << nameOf(scheme) << " " << shown.name().toStdString() << " on "
                    << surface.name().toStdString();
        }
    }
}

TEST(Contrast, BadgeSymbolsStandOutOnTheirFills)
{
    ViewServices f;
    for (const ColorScheme scheme : schemes) {
        surfaces(f.theme, scheme);
        for (const ToolThemeKey id : toolKeys) {
            ToolIconBadge badge(QStringLiteral("photo.badge.arrow.down"), ToolTheme::forKey(id), 34, false, f.theme);
            badge.setPalette(f.theme.themePalette());
            ASSERT_EQ(badge.colorScheme(), scheme);
            EXPECT_GE(contrastRatio(badge.iconColor(), badge.fillColor()), 3.0) << int(id) << " " << nameOf(scheme);
        }
    }
    // The image converter's black badge is a white one on the dark scheme, with a dark symbol
    // that is drawn (its symbol is in the table).
    ToolIconBadge convert(QStringLiteral("photo.badge.arrow.down"), ToolTheme::forKey(ToolThemeKey::convertImages), 34,
                          false, f.theme);
    convert.setPalette(f.theme.themePalette());
    EXPECT_GT(relativeLuminance(convert.fillColor()), 0.5);
    EXPECT_TRUE(StudioIcons::entry(QStringLiteral("photo.badge.arrow.down")).has_value());
    EXPECT_FALSE(StudioIcons::image(QStringLiteral("photo.badge.arrow.down"), 24, Qt::black, false).isNull());
}

TEST(Contrast, SwitchTracksAndSelectedChipsStandOutOnCards)
{
    ViewServices f;
    for (const ColorScheme scheme : schemes) {
        for (const ToolThemeKey id : toolKeys) {
            const ToolTheme tool = ToolTheme::forKey(id);
            OnCard host(f.theme, scheme);
            auto* on = new StudioSwitch(tool.primary, f.theme, host.card);
            on->setChecked(true);
            auto* chip = new StudioChipButton(QStringLiteral("PNG"), std::nullopt, true, tool, false, f.theme,
                                              host.card);
            host.card->contentLayout()->addWidget(on);
            host.card->contentLayout()->addWidget(chip);
            ASSERT_EQ(on->colorScheme(), scheme);
            const QColor card = composited(StudioCard::bodyFill(scheme), host.window.palette().color(QPalette::Window));
            const QColor onTrack = composited(on->trackColor(), card);
            EXPECT_GE(contrastRatio(onTrack, card), 3.0) << int(id) << " " << nameOf(scheme);
            const QColor chipFill = composited(chip->fillColor(), card);
            EXPECT_GE(contrastRatio(chip->selectedTextColor(), chipFill), 3.0) << int(id) << " " << nameOf(scheme);
            EXPECT_GE(contrastRatio(composited(chip->strokeColor(), card), card), 1.5)
                << int(id) << " " << nameOf(scheme);
        }
    }
}

} // namespace ContrastTestFile
