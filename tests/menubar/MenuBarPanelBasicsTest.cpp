// The tray panel's shared pieces as values: the clock and memory texts, the
// font ladder, the width table, the system tab, the tray icon's form and where
// the panel goes next to the icon.
#include "menubar/MenuBarCardPrimitives.h"
#include "menubar/MenuBarFontSet.h"
#include "menubar/MenuBarPanelConstants.h"
#include "menubar/MenuBarPopoverWindow.h"
#include "menubar/MenuBarStatusLabel.h"
#include "menubar/MenuBarTexts.h"
#include "support/Printers.h"

#include <QPainter>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MenuBarPanelBasicsTestFile {

namespace {

// Sixty-four bits wide, so that products such as 16 * GiB don't overflow before they are handed
// over as byte counts.
constexpr quint64 MiB = 1024ull * 1024;
constexpr quint64 GiB = 1024 * MiB;

// Logical pixels, the unit the ladder is written in.
double sizeOf(const QFont& font) { return font.pointSizeF() * 96.0 / 72.0; }

} // namespace

// Both texts are checked on whole strings, so padding, separators and the unit's place are all
// part of what must hold.
TEST(MenuBarTexts, ElapsedTimeAndRAMSummary)
{
    // The hour field shows up at 3600 seconds, has no leading zero and isn't capped at two digits:
    // 360061 is 100 hours, 1 minute and 1 second. A negative time reads as zero.
    const std::pair<qint64, const char*> clocks[] = {
        {0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {3600, "1:00:00"}, {36000, "10:00:00"}, {-5, "00:00"},
        {360000 + 61, "100:01:01"}};
    for (const auto& [seconds, text] : clocks)
        EXPECT_EQ(formatElapsedTime(seconds), QString::fromUtf8(text)) << seconds;

    // With both amounts in GB the unit is written once, at the end; a smaller used amount, as in
    // the next check, carries its own MB.
    EXPECT_EQ(ramSummaryText(quint64(12.3 * GiB), 16 * GiB), QStringLiteral("RAM 12.3/16 GB"));
    EXPECT_EQ(ramSummaryText(512 * MiB, 16 * GiB), QStringLiteral("RAM 512 MB/16 GB"));
    // Amounts past the largest signed value are read as that value, not wrapped.
    EXPECT_EQ(ramSummaryText(~0ull, ~0ull), ramSummaryText(quint64(INT64_MAX), quint64(INT64_MAX)));
}

// The expected sizes are base times scale, taken to the nearest half and never under 8.5. At 0.88,
// 14 gives 12.32 and becomes 12.5, 10.5 gives 9.24 and becomes 9, while 8.5 gives 7.48 and stays
// at 8.5.
TEST(MenuBarFontSet, SizesFollowTheScaleInHalfPointsWithAFloor)
{
    const MenuBarFontSet one = MenuBarFontSet::cached(1);
    // Pointers to members let the same list of fields be read from several sets; a new field needs
    // its own row here to be covered.
    const std::pair<QFont MenuBarFontSet::*, double> bases[] = {
        {&MenuBarFontSet::cardTitleBold, 14},        {&MenuBarFontSet::rowTitleSemibold, 13.5},
        {&MenuBarFontSet::titleBoldMono, 17},        {&MenuBarFontSet::subtitleRegular, 12},
        {&MenuBarFontSet::subtitleBoldMono, 12},     {&MenuBarFontSet::captionRegular, 11.5},
        {&MenuBarFontSet::captionMedium, 11.5},      {&MenuBarFontSet::captionMediumMono, 11.5},
        {&MenuBarFontSet::captionSemibold, 11.5},    {&MenuBarFontSet::captionSemiboldMono, 11.5},
        {&MenuBarFontSet::microRegular, 10.5},       {&MenuBarFontSet::microMono, 10.5},
        {&MenuBarFontSet::microMedium, 10.5},        {&MenuBarFontSet::microMediumMono, 10.5},
        {&MenuBarFontSet::microSemibold, 10.5},      {&MenuBarFontSet::microSemiboldMono, 10.5},
        {&MenuBarFontSet::microBold, 10.5},          {&MenuBarFontSet::microBoldMono, 10.5},
        {&MenuBarFontSet::monoBoldMono, 12},         {&MenuBarFontSet::compactChevron, 8.5},
        {&MenuBarFontSet::utilityLabelMedium, 13},   {&MenuBarFontSet::utilityLabelSemibold, 13},
        {&MenuBarFontSet::utilityIcon, 13.5},        {&MenuBarFontSet::utilityChevron, 10.5}};
    // Held by reference because its address is compared below; a copy would fail those checks even
    // with equal fonts.
    const MenuBarFontSet& small = MenuBarFontSet::cached(0.88);
    for (const auto& [field, base] : bases) {
        EXPECT_DOUBLE_EQ(sizeOf(one.*field), base);
        // An exact comparison of doubles is fine here: 10.5 has an exact binary form and comes
        // straight from the table.
        if (base == 10.5) {
            EXPECT_DOUBLE_EQ(sizeOf(small.*field), 9);
        }
    }
    EXPECT_DOUBLE_EQ(sizeOf(small.cardTitleBold), 12.5);
    EXPECT_DOUBLE_EQ(sizeOf(small.compactChevron), 8.5);
    // The drawn cards' fonts: 17, 12 and 11.5 pt at 0.88; the 10.5 pt ones stop at the floor at 0.8.
    const std::pair<QFont MenuBarFontSet::*, double> atSmall[] = {
        {&MenuBarFontSet::titleBoldMono, 15},       {&MenuBarFontSet::subtitleBoldMono, 10.5},
        {&MenuBarFontSet::captionRegular, 10},      {&MenuBarFontSet::captionMedium, 10},
        {&MenuBarFontSet::captionSemibold, 10},     {&MenuBarFontSet::captionSemiboldMono, 10}};
    // The same rounding by hand: 17 gives 14.96 and becomes 15, 12 gives 10.56 and becomes 10.5,
    // 11.5 gives 10.12 and becomes 10.
    for (const auto& [field, size] : atSmall)
        EXPECT_DOUBLE_EQ(sizeOf(small.*field), size);
    const MenuBarFontSet& floor = MenuBarFontSet::cached(0.8);
    for (const auto& [field, base] : bases) {
        if (base == 10.5) {
            EXPECT_DOUBLE_EQ(sizeOf(floor.*field), 8.5);
        }
    }
    // Equal addresses mean the cards read the very set the panel uses, so the two can't drift
    // apart.
    EXPECT_EQ(&MenuBarCardFonts::cached(0.88), &small);
    EXPECT_EQ(MenuBarCardFonts::cached(0.88).microBold, small.microBold);
    // The micro style's own default weight, and the monospaced face only where asked.
    EXPECT_EQ(one.microMono.weight(), QFont::DemiBold);
    // QFont's fixedPitch() tells what was asked of the font, not which face the system found, so
    // the result doesn't depend on the installed fonts.
    EXPECT_TRUE(one.monoBoldMono.fixedPitch());
    EXPECT_FALSE(one.titleBoldMono.fixedPitch());

    // Built once per scale: the same set comes back.
    EXPECT_EQ(&MenuBarFontSet::cached(0.88), &small);
    // Equality goes by the fonts and not by identity: a set built afresh equals the cached one,
    // while at 1.09 the 14 would come to 15.26 and so differ.
    EXPECT_EQ(MenuBarFontSet(1), one);
    EXPECT_FALSE(MenuBarFontSet(1) == MenuBarFontSet(1.09));
}

TEST(MenuBarPanelConstants, WidthTableAndSystemTab)
{
    // The columns hang together: the inner width is the panel's less 28, and two cells fill it
    // with 8 left over. For medium, 448 - 28 = 420 and (420 - 8) / 2 = 206.
    const struct {
        AppFontSize size;
        int width, cell, height;
    } rows[] = {{AppFontSize::small, 430, 197, 440}, {AppFontSize::medium, 448, 206, 480},
                {AppFontSize::large, 488, 226, 530}};
    for (const auto& row : rows) {
        const MenuBarPanelMetrics metrics = menuBarPanelMetrics(row.size);
        EXPECT_EQ(metrics.panelWidth, row.width);
        EXPECT_EQ(metrics.innerWidth, row.width - 28);
        EXPECT_EQ(metrics.halfRowCellWidth, row.cell);
        EXPECT_EQ(metrics.middleMaxHeight, row.height);
    }

    EXPECT_EQ(menuBarSystemTabFromString(QStringLiteral("battery")), MenuBarSystemTab::battery);
    EXPECT_EQ(menuBarSystemTabFromString(QStringLiteral("apps")), MenuBarSystemTab::apps);
    // The match is exact, with no trimming or case folding, and an unknown name gives no value
    // instead of a default tab, so the caller has to choose one.
    for (const char* other : {"", "Apps", "battery ", "memory"})
        EXPECT_EQ(menuBarSystemTabFromString(QString::fromUtf8(other)), std::nullopt) << other;
    // QList compares in order, so this fixes apps before battery as well as the members. The extra
    // parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(allMenuBarSystemTabs(), (QList<MenuBarSystemTab>{MenuBarSystemTab::apps, MenuBarSystemTab::battery}));
}

TEST(MenuBarStatusForm, RecordingFirstThenCountdownThenKeepAwake)
{
    using Phase = RecordingPhase;
    using Kind = MenuBarStatusForm::Kind;
    // Keep-awake is set in several rows where a recording or countdown still wins. Stopping counts
    // as recording, but starting and selecting an area don't and fall through to keep-awake or
    // idle. The paused flag changes only the recording symbol, and without a recording it has no
    // effect.
    const struct {
        Phase phase;
        bool paused;
        bool keepAwake;
        Kind kind;
        const char* symbol;
        const char* toolTip;
    } cases[] = {
        {Phase::recording, false, false, Kind::recording, "record.circle.fill", "Brimora Recording · 01:05"},
        {Phase::recording, true, false, Kind::recording, "pause.circle.fill", "Brimora Recording · 01:05"},
        {Phase::stopping, false, false, Kind::recording, "record.circle.fill", "Brimora Recording · 01:05"},
        {Phase::recording, false, true, Kind::recording, "record.circle.fill", "Brimora Recording · 01:05"},
        {Phase::countingDown, false, true, Kind::countdown, "timer", "Brimora Countdown"},
        {Phase::selectingArea, false, true, Kind::keepAwake, "cup.and.saucer.fill", "Brimora Keep Awake"},
        {Phase::starting, false, true, Kind::keepAwake, "cup.and.saucer.fill", "Brimora Keep Awake"},
        {Phase::selectingArea, false, false, Kind::idle, "", "Brimora"},
        {Phase::starting, false, false, Kind::idle, "", "Brimora"},
        {Phase::idle, true, false, Kind::idle, "", "Brimora"},
        {Phase::idle, false, true, Kind::keepAwake, "cup.and.saucer.fill", "Brimora Keep Awake"},
    };
    for (const auto& c : cases) {
        // The 65 seconds are passed in every case, yet only the recording tooltips show them, as
        // 01:05.
        const MenuBarStatusForm form = menuBarStatusForm(c.phase, c.paused, 65, c.keepAwake);
        SCOPED_TRACE(int(c.phase));
        EXPECT_EQ(form.kind, c.kind);
        EXPECT_EQ(form.symbol(), QString::fromUtf8(c.symbol));
        EXPECT_EQ(form.toolTip(), QString::fromUtf8(c.toolTip));
    }
}

TEST(MenuBarStatusForm, IconsDrawTheGlyphOrBadgeTheStatusImage)
{
    // A plain square stands for the mark, so its pixels can be told from the glyphs'.
    QImage mark(36, 36, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this the counts below could pick up noise.
    mark.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is changed and copied.
        QPainter p(&mark);
        p.fillRect(QRect(2, 2, 14, 14), Qt::black);
    }
    // Set after painting, so the square above is in raw pixels. The 36 pixels now stand for 18
    // logical ones, the size that is asked for below.
    mark.setDevicePixelRatio(2);
    const QIcon statusImage(QPixmap::fromImage(mark));
    const auto pixels = [](const QIcon& icon) { return icon.pixmap(QSize(18, 18), 2.0).toImage(); };
    // Counts in raw pixels those more than half opaque, which leaves out faint antialiased edges.
    // The bounds are inclusive, as QRect's bottom() and right() name the last row and column.
    const auto opaque = [](const QImage& image, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qAlpha(image.pixel(x, y)) > 128;
        return count;
    };

    const MenuBarStatusForm idle;
    // An equal cache key means the idle form hands back the status image itself, not a redrawn
    // copy.
    EXPECT_EQ(composeMenuBarStatusIcon(idle, statusImage, Qt::black).cacheKey(), statusImage.cacheKey());

    const QImage cup = pixels(composeMenuBarStatusIcon(menuBarStatusForm(RecordingPhase::idle, false, 0, true),
                                                       statusImage, Qt::black));
    // The whole square is 14 by 14, or 196 pixels; the limit leaves room for some loss to the
    // badge.
    EXPECT_GT(opaque(cup, QRect(2, 2, 14, 14)), 150) << "the mark stays";
    // The mark ends at pixel 15, so whatever is opaque from 20 on can only come from the badge.
    EXPECT_GT(opaque(cup, QRect(20, 20, 16, 16)), 20) << "the cup sits in the lower right";

    for (RecordingPhase phase : {RecordingPhase::recording, RecordingPhase::countingDown}) {
        const QImage glyph =
            pixels(composeMenuBarStatusIcon(menuBarStatusForm(phase, false, 0, false), statusImage, Qt::black));
        EXPECT_GT(opaque(glyph, glyph.rect()), 100) << int(phase);
        EXPECT_GT(opaque(glyph, QRect(20, 20, 12, 12)), 0) << "drawn over the whole icon, not the mark";
    }
}

TEST(MenuBarPopoverPlacement, BelowOrAboveTheIconAndInsideTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    // The top 24 rows are reserved, so the available area runs from 24 to the screen's lower edge
    // at 1080.
    const QRect available(0, 24, 1920, 1056);
    const QSize panel(448, 300);
    const QPoint high(700, 500), low(700, 900);
    // The panel is centred on the anchor with a gap of 4: 1000 + 12 - 224 = 788, and 0 + 24 + 4 =
    // 28. At the edges x is clamped: 1686 becomes 1472 and -212 becomes 0. An empty icon rectangle
    // makes the pointer a 1-pixel anchor, hence the 500 + 1 + 4. The rows with an icon also pass a
    // pointer far from it, which must not count.
    const struct {
        const char* what;
        QRect icon;
        QPoint pointer;
        QPoint position;
    } cases[] = {
        {"tray at the top: centred under the icon", QRect(1000, 0, 24, 24), low, QPoint(788, 28)},
        {"tray at the bottom: over the icon", QRect(1000, 1056, 24, 24), high, QPoint(788, 1056 - 4 - 300)},
        {"icon at the right edge: kept on screen", QRect(1900, 0, 20, 24), high, QPoint(1920 - 448, 28)},
        {"icon at the left edge", QRect(0, 0, 24, 24), high, QPoint(0, 28)},
        {"no geometry: under the pointer", QRect(), high, QPoint(700 - 224, 500 + 1 + 4)},
        {"no geometry, pointer low on the screen: over it", QRect(), low, QPoint(700 - 224, 900 - 4 - 300)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuBarPopoverPosition(menuBarPopoverAnchor(c.icon, [&] { return c.pointer; }), panel, screen,
                                         available),
                  c.position)
            << c.what;
    // Taller than the room left: the top stays in the available area.
    EXPECT_EQ(menuBarPopoverPosition(QRect(1000, 1056, 24, 24), QSize(448, 1200), screen, available).y(), 24);
}

} // namespace MenuBarPanelBasicsTestFile
