// Where the scrolling capture's HUD goes beside the area, and the status and
// note texts it shows.
#include "screenshot/capture/ScrollingCaptureGeometry.h"
#include "screenshot/capture/ScrollingCaptureStatus.h"
#include "services/theme/ToolTheme.h"
#include "support/Printers.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ScrollingHudGeometryTestFile {

namespace {

using StatusKind = ScrollingCaptureSessionController::StatusKind;

// Together the cases pin the order of choice: right of the area when the panel fits there, else
// left of it, else inside the frame's right edge. Vertically the tops are aligned first, then the
// panel is pushed up or down to keep 8 from the frame's ends. The minimum height of 160 wins over
// that margin, as the 150-high frame shows.
TEST(ScrollingHudGeometry, HudGoesBesideTheAreaAndStaysInTheVisibleFrame)
{
    // The area and the visible frame are fractional while the answer is in whole pixels, so the
    // rounding is part of what is compared.
    struct Case {
        const char* name;
        QRectF area;
        QRectF visible;
        QRect frame;
    };
    // Below a 25-pixel top bar: 1440 × 875.
    const QRectF laptop(0, 25, 1440, 875);
    // With a 268 × 440 panel, 100 + 400 + 14 = 514 leaves room on the right. For the area ending
    // at 1340, 1354 + 268 passes 1440, so the panel goes to 700 − 14 − 268 = 418. Low down, 900 −
    // 8 − 440 = 452. In the 100-wide frame, 100 − 2 × 8 = 84 is raised to 120 and x is held at the
    // margin of 8.
    const QList<Case> cases{
        {"room on the right: 14 right of the area, tops aligned", {100, 100, 400, 300}, laptop, {514, 100, 268, 440}},
        {"right edge 100 inside: on the left, 14 away, tops aligned", {700, 200, 640, 300}, laptop, {418, 200, 268, 440}},
        {"whole width: 14 inside the right edge, over the area", {0, 100, 1440, 500}, laptop, {1158, 100, 268, 440}},
        {"area low down: the HUD's bottom stays 8 above the frame's", {100, 700, 400, 150}, laptop, {514, 452, 268, 440}},
        {"area above the frame: the top stays 8 inside", {100, 0, 400, 150}, laptop, {514, 33, 268, 440}},
        {"visible frame 300 high: 284 high", {100, 50, 300, 200}, {0, 0, 1000, 300}, {414, 8, 268, 284}},
        {"visible frame 150 high: 160 high, 8 above its bottom, past its top", {100, 620, 300, 100},
         {0, 600, 1000, 150}, {414, 582, 268, 160}},
        {"narrow frame: at least 120 wide", {10, 100, 50, 100}, {0, 0, 100, 800}, {8, 100, 120, 440}},
        {"halves round away from zero", {100.5, 100.5, 300, 300}, laptop, {415, 101, 268, 440}},
        {"left of the primary screen, halves away from zero", {-1000.5, 100, 300, 200}, {-1440, 0, 1440, 900},
         {-687, 100, 268, 440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScrollingCaptureGeometry::hudFrame(c.area, ScrollingCaptureGeometry::hudSize, c.visible,
                                                     ScrollingCaptureGeometry::hudMargin),
                  c.frame);
    }
}

TEST(ScrollingHudGeometry, AnUnknownDisplayIsPlacedOnThePrimaryScreen)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    // An id that no connected screen is expected to have, which forces the fallback.
    const quint32 unknown = 0xFFFF0000u;
    const QRectF source(40, 30, 200, 100);
    // The source is relative to its display, so the screen's origin is added; for a primary screen
    // at (0, 0) the two are equal.
    EXPECT_EQ(ScrollingCaptureGeometry::areaFrameOnScreen(unknown, source),
              source.translated(primary->geometry().topLeft()));
    // The available geometry leaves out the space the desktop reserves for its bars, unlike the
    // plain geometry used above.
    EXPECT_EQ(ScrollingCaptureGeometry::visibleFrame(unknown), QRectF(primary->availableGeometry()));
}

TEST(ScrollingHudStatus, EachStatusHasItsTextSymbolAndColour)
{
    struct Case {
        StatusKind kind;
        const char* text;
        const char* symbol;
        QColor light;
        QColor dark;
    };
    // Ready takes its colour from the theme in both schemes, so the table refers to the theme
    // instead of fixed numbers.
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::screenshot);
    const QColor green(52, 199, 89), darkGreen(48, 209, 88);
    const QColor orange(255, 149, 0), darkOrange(255, 159, 10);
    const QList<Case> cases{
        {StatusKind::ready, "Scroll down slowly…", "arrow.down.circle", theme.primary, theme.primary},
        {StatusKind::capturing, "Capturing… keep scrolling slowly", "record.circle.fill", green, darkGreen},
        {StatusKind::tooFast, "Scroll slower to match", "exclamationmark.triangle.fill", orange, darkOrange},
        {StatusKind::autoScrolling, "Auto-scrolling…", "arrow.down.to.line.circle.fill", QColor(0, 122, 255),
         QColor(10, 132, 255)},
        {StatusKind::reachedBottom, "Reached bottom — click Done", "checkmark.circle.fill", green, darkGreen},
        {StatusKind::maxHeightReached, "Max height reached — click Done", "checkmark.seal.fill", green, darkGreen},
        {StatusKind::accessibilityNeeded, "Synthetic input (XTEST) is unavailable: scroll manually",
         "hand.raised.fill", orange, darkOrange},
    };
    for (const Case& c : cases) {
        const auto light = ScrollingCaptureStatus::statusLine(c.kind, theme, ColorScheme::light);
        const auto dark = ScrollingCaptureStatus::statusLine(c.kind, theme, ColorScheme::dark);
        SCOPED_TRACE(c.text);
        // The texts hold characters beyond ASCII, such as the ellipsis and the dash, so they have
        // to be read as UTF-8.
        EXPECT_EQ(light.text, QString::fromUtf8(c.text));
        EXPECT_EQ(light.symbol, QString::fromUtf8(c.symbol));
        EXPECT_EQ(light.color, c.light);
        EXPECT_EQ(dark.color, c.dark);
    }
}

TEST(ScrollingHudStatus, FilterNoteNamesTheBarsLeftOut)
{
    struct Case {
        int header;
        int footer;
        std::optional<QString> note;
    };
    // What matters is whether a bar is above zero, not how high it is: 64 and 30 read the same as
    // 1 and 1. Without bars the answer is no value, which does not compare equal to an empty
    // string.
    const QList<Case> cases{
        {1, 0, QStringLiteral("Sticky header excluded")},
        {0, 1, QStringLiteral("Sticky footer excluded")},
        {1, 1, QStringLiteral("Header & footer filtered")},
        {64, 30, QStringLiteral("Header & footer filtered")},
        {0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.header << " " << c.footer);
        EXPECT_EQ(ScrollingCaptureStatus::filterNote(c.header, c.footer), c.note);
    }
}

} // namespace

} // namespace ScrollingHudGeometryTestFile
