/*
 * Checks how the modes a display reports become the choices offered to the user: rates worked out
 * from timings, ids, options grouped by size and scale, the slider's shorter list, and the mode
 * picked as closest to a target. The tests hand plain descriptors, mostly built by mode(), to the
 * catalogue's functions and compare what comes back, so they need no display server and share no
 * state. Many of the cases pin down which of two nearly equal candidates wins.
 */
#include "tools/displays/DisplayModeCatalog.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DisplayModeCatalogTestFile {

namespace {

// Takes the id from the catalogue's own descriptorID(), so two modes of equal size, scale and rate
// share an id, as the duplicate test needs. Unless told otherwise a mode is usable but neither
// safe nor default. HiDPI doubles the pixels only: 1024 × 768 then has 2048 × 1536.
DisplayModeDescriptor mode(int width, int height, double rate, bool safe = false, bool isDefault = false,
                           bool usable = true, bool hiDPI = false)
{
    DisplayModeDescriptor d;
    d.width = width;
    d.height = height;
    d.pixelWidth = hiDPI ? width * 2 : width;
    d.pixelHeight = hiDPI ? height * 2 : height;
    d.refreshRate = rate;
    d.isHiDPI = hiDPI;
    d.isSafe = safe;
    d.isDefault = isDefault;
    d.isUsableForDesktop = usable;
    d.id = DisplayModeCatalog::descriptorID(width, height, rate, hiDPI);
    return d;
}

} // namespace

TEST(DisplayModeCatalog, RefreshLabels)
{
    // A rate very near a whole number loses its decimals: 74.97 is 0.03 off and reads 75, while
    // 74.93 is 0.07 off and keeps them. A rate of 0 is shown as 60 Hz.
    const std::vector<std::pair<double, const char*>> cases = {
        {0, "60 Hz"}, {60.02, "60 Hz"}, {74.97, "75 Hz"}, {59.94, "59.94 Hz"}, {74.93, "74.93 Hz"}, {60, "60 Hz"}};
    for (const auto& [rate, label] : cases)
        EXPECT_EQ(mode(1920, 1080, rate).refreshLabel(), QString::fromLatin1(label)) << rate;
}

TEST(DisplayModeCatalog, ModeRatesAndDescriptorsFromServerTimings)
{
    // 65 MHz over 1344 × 806 is the 60 Hz 1024 × 768 mode; interlace doubles, double-scan halves.
    EXPECT_NEAR(modeRefreshRate(65000000, 1344, 806, false, false), 60.004, 0.001);
    EXPECT_NEAR(modeRefreshRate(65000000, 1344, 806, true, false), 120.008, 0.001);
    EXPECT_NEAR(modeRefreshRate(65000000, 1344, 806, false, true), 30.002, 0.001);
    EXPECT_EQ(modeRefreshRate(0, 1344, 806, false, false), 0);
    // A zero total would mean dividing by zero; the rate is then 0.
    EXPECT_EQ(modeRefreshRate(65000000, 0, 806, false, false), 0);

    // The id rounds ten times the rate, so 59.96 gives 599.6 and then 600.
    const auto preferred = DisplayModeCatalog::descriptor({7, 1920, 1080, 59.96, true, false, false});
    EXPECT_EQ(preferred.id, QStringLiteral("1920x1080@600-1x"));
    EXPECT_TRUE(preferred.isDefault && preferred.isNative && preferred.isSafe && preferred.isUsableForDesktop);
    EXPECT_FALSE(preferred.isHiDPI);
    // Being interlaced is enough to make a mode neither safe nor usable for the desktop.
    const auto interlaced = DisplayModeCatalog::descriptor({8, 1920, 1080, 60, false, true, false});
    EXPECT_FALSE(interlaced.isDefault || interlaced.isSafe || interlaced.isUsableForDesktop);
    EXPECT_EQ(DisplayModeCatalog::descriptorID(1366, 768, 59.95, false), QStringLiteral("1366x768@600-1x"));
}

TEST(DisplayModeCatalog, OptionsGroupSortAndPreferSafeModes)
{
    // Two modes with one id: the option keeps the safe one.
    auto unsafeDup = mode(1920, 1080, 60, false, true);
    auto safeDup = mode(1920, 1080, 60, true, false);
    const auto option = DisplayModeCatalog::makeOption({1920, 1080, false},
                                                       {mode(1920, 1080, 50), unsafeDup, safeDup, mode(1920, 1080, 75)});
    ASSERT_TRUE(option);
    EXPECT_EQ(option->id, QStringLiteral("1920x1080-1x"));
    // Four modes make three rates, since the two at 60 Hz share an id. They run from high to low:
    // 75, 60, 50.
    ASSERT_EQ(option->refreshRates.size(), 3u);
    EXPECT_EQ(option->refreshRates[0].refreshRate, 75);
    EXPECT_TRUE(option->refreshRates[1].isSafe);
    // The default flag belonged to the duplicate that was dropped and is not carried over to the
    // option.
    EXPECT_TRUE(option->isDefault == false && option->isSafe);
    // The safe mode is preferred even though the option also has a higher rate, 75 Hz.
    EXPECT_EQ(option->preferredMode, safeDup);
    // Without modes there is no option, rather than an empty one.
    EXPECT_FALSE(DisplayModeCatalog::makeOption({1, 1, false}, {}));

    const std::vector<DisplayModeDescriptor> modes = {mode(1280, 800, 60), mode(640, 480, 60), mode(2560, 1440, 60),
                                                      mode(1280, 720, 60, false, false, false), mode(700, 400, 60)};
    std::vector<QString> slider, all;
    // The slider runs from small to large and leaves out the unusable 1280 × 720 and the two small
    // sizes. The full list runs from large to small and keeps all but 700 × 400.
    for (const auto& o : DisplayModeCatalog::sliderOptions(modes, false))
        slider.push_back(o.id);
    for (const auto& o : DisplayModeCatalog::allOptions(modes))
        all.push_back(o.id);
    EXPECT_EQ(slider, (std::vector<QString>{QStringLiteral("1280x800-1x"), QStringLiteral("2560x1440-1x")}));
    EXPECT_EQ(all, (std::vector<QString>{QStringLiteral("2560x1440-1x"), QStringLiteral("1280x800-1x"),
                                         QStringLiteral("1280x720-1x"), QStringLiteral("640x480-1x")}));
    // No mode of the wanted scale: the slider takes the other scale's candidates.
    EXPECT_EQ(DisplayModeCatalog::sliderOptions(modes, true).size(), 2u);
}

TEST(DisplayModeCatalog, SliderIndex)
{
    const auto options = DisplayModeCatalog::sliderOptions(
        {mode(1280, 800, 60), mode(1440, 900, 60), mode(1920, 1200, 60)}, false);
    EXPECT_EQ(DisplayModeCatalog::sliderIndex(std::nullopt, options), 2);
    // Only the size counts here: 30 Hz is not among the option's rates, yet the option is found.
    EXPECT_EQ(DisplayModeCatalog::sliderIndex(mode(1920, 1200, 30), options), 2);
    // Equal distances to 1440 × 900 and 1920 × 1200: the first wins.
    EXPECT_EQ(DisplayModeCatalog::sliderIndex(mode(1680, 1050, 60), options), 1);
    // With no options the result is 0, which is no valid index then, so the list has to be checked
    // before it is used.
    EXPECT_EQ(DisplayModeCatalog::sliderIndex(mode(1024, 768, 60), {}), 0);
}

TEST(DisplayModeCatalog, ClosestMode)
{
    using DisplayModeCatalog::closestMode;
    // Same distance, neither default nor safe: rates within 0.25 of each other
    // from the target go to the higher one, farther apart to the closer one.
    EXPECT_EQ(closestMode({mode(1920, 1080, 59.94), mode(1920, 1080, 60)}, mode(1920, 1080, 60), false)->refreshRate, 60);
    // The same candidates the other way round give the same answer, so it does not hang on their
    // order.
    EXPECT_EQ(closestMode({mode(1920, 1080, 60), mode(1920, 1080, 59.94)}, mode(1920, 1080, 60), false)->refreshRate, 60);
    EXPECT_EQ(closestMode({mode(1920, 1080, 30), mode(1920, 1080, 60)}, mode(1920, 1080, 60), false)->refreshRate, 60);
    // Here the rates are 30 Hz apart, so the closer one wins although the other is higher.
    EXPECT_EQ(closestMode({mode(1920, 1080, 60), mode(1920, 1080, 30)}, mode(1920, 1080, 30), false)->refreshRate, 30);
    // Distance before flags; flags before rates.
    EXPECT_EQ(closestMode({mode(1280, 720, 60, true, true), mode(1600, 900, 60)}, mode(1680, 1050, 60), false)->width,
              1600);
    // Both have the target's size, so the safe flag decides, even against a rate that matches
    // exactly.
    EXPECT_TRUE(closestMode({mode(1920, 1080, 60), mode(1920, 1080, 50, true)}, mode(1920, 1080, 60), false)->isSafe);
    // No current mode: the target is 1920 × 1080 at 60 Hz.
    EXPECT_EQ(closestMode({mode(1024, 768, 60, false, false, false, true), mode(1920, 1080, 60, false, false, true, true)},
                          std::nullopt, true)
                  ->width,
              1920);
    // Candidates must be of the scale, at least 800 × 500 and usable, default or safe.
    EXPECT_FALSE(closestMode({mode(1920, 1080, 60)}, std::nullopt, true));
    // The first mode is too small, and the second is unusable with no default or safe flag to make
    // up for it.
    EXPECT_FALSE(closestMode({mode(640, 480, 60), mode(1920, 1080, 60, false, false, false)}, std::nullopt, false));
}

} // namespace DisplayModeCatalogTestFile
