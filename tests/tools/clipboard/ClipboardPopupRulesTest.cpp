// The popup's list, selection and key rules, and where its panel goes.
#include "tools/clipboard/ClipboardPopupRules.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ClipboardPopupRulesTestFile {

using namespace ClipboardPopupRules;

namespace {

// Builds one entry with a fresh random id on each call, so two entries with the same content are
// still told apart by id. The rich formats are left unset.
ClipboardEntry entry(ClipboardContent content, bool pinned = false, const QString& app = QStringLiteral("Editor"))
{
    return ClipboardEntry{QUuid::createUuid(), std::move(content), std::nullopt, app,
                          QDateTime::currentDateTimeUtc(), pinned};
}

// The order is part of the fixture: the tests below address rows by index, with the pinned note at
// 0 and "alpha" at 4. Ids differ on each call, so a test has to keep one list and compare against
// that same list.
QList<ClipboardEntry> sampleHistory()
{
    return {entry(ClipboardContent::text(QStringLiteral("pinned note")), true),
            entry(ClipboardContent::text(QStringLiteral("gamma"))),
            entry(ClipboardContent::image("png")),
            entry(ClipboardContent::files({QUrl::fromLocalFile(QStringLiteral("/tmp/report.pdf"))})),
            entry(ClipboardContent::text(QStringLiteral("alpha")))};
}

} // namespace

TEST(ClipboardPopupRules, FilterThenSearchKeepsStoredOrder)
{
    const QList<ClipboardEntry> history = sampleHistory();
    auto count = [&](ClipboardFilter filter, const QString& query) {
        return visibleEntries(history, filter, query).size();
    };
    EXPECT_EQ(count(ClipboardFilter::all, {}), 5);
    EXPECT_EQ(count(ClipboardFilter::pinned, {}), 1);
    // The pinned note counts as text too, so the three are "pinned note", "gamma" and "alpha".
    EXPECT_EQ(count(ClipboardFilter::text, {}), 3);
    EXPECT_EQ(count(ClipboardFilter::images, {}), 1);
    EXPECT_EQ(count(ClipboardFilter::files, {}), 1);
    EXPECT_EQ(count(ClipboardFilter::all, QStringLiteral("   ")), 5) << "a search of spaces filters nothing";
    // The query is trimmed and compared without regard to case: " AMM " becomes a search for
    // "amm", which sits in "gamma" alone.
    EXPECT_EQ(count(ClipboardFilter::all, QStringLiteral(" AMM ")), 1);
    EXPECT_EQ(count(ClipboardFilter::all, QStringLiteral("report")), 1);
    // An entry has to pass both the filter and the search; "gamma" matches the query but is not
    // pinned.
    EXPECT_EQ(count(ClipboardFilter::pinned, QStringLiteral("gamma")), 0);
    const auto text = visibleEntries(history, ClipboardFilter::text, {});
    EXPECT_EQ(text[0].id, history[0].id);
    EXPECT_EQ(text[2].id, history[4].id);
}

TEST(ClipboardPopupRules, SelectionFallsBackToTheFirstAndStopsAtTheEnds)
{
    const QList<ClipboardEntry> visible = sampleHistory();
    // -1 is the index for "no row". The key tests below pass the same value along with a row count
    // of 0.
    EXPECT_EQ(selectedIndex({}, std::nullopt), -1);
    EXPECT_EQ(selectedIndex(visible, std::nullopt), 0);
    EXPECT_EQ(selectedIndex(visible, QUuid::createUuid()), 0) << "a gone entry falls back to the first";
    EXPECT_EQ(selectedIndex(visible, visible[3].id), 3);

    // With nothing selected, the move starts from the fallback row 0, so one step down lands on
    // row 1 and not on row 0.
    EXPECT_EQ(movedSelection(visible, std::nullopt, 1), visible[1].id);
    // Moves are clamped and do not wrap: a step down from the last row, or up from the first,
    // gives back the same id.
    EXPECT_EQ(movedSelection(visible, visible[4].id, 1), visible[4].id);
    EXPECT_EQ(movedSelection(visible, visible[0].id, -1), visible[0].id);
    EXPECT_EQ(movedSelection(visible, visible[2].id, -1), visible[1].id);
    EXPECT_EQ(movedSelection({}, std::nullopt, 1), std::nullopt);
}

TEST(ClipboardPopupRules, KeyHandling)
{
    using A = KeyOutcome::Action;
    const Qt::KeyboardModifiers none, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    // Sends the key code and text through charactersIgnoringModifiers first. That matters for
    // Ctrl+P, whose text arrives as the control character 0x10 and must still be read as P.
    auto key = [](int k, Qt::KeyboardModifiers m, const QString& text = {}, bool composing = false) {
        return KeyPress{k, m, charactersIgnoringModifiers(k, text), composing};
    };
    // Each expected outcome is the action, the row index and a flag that is true in the rows where
    // Alt is held. Digits count from one: Ctrl+3 with three rows gives index 2, while Ctrl+4 has
    // no row and passes. Return on an empty list is consumed, but Return during composition
    // passes, so that it can finish the composed text.
    const struct {
        KeyPress press;
        int visible, selected;
        KeyOutcome expected;
    } cases[] = {
        {key(Qt::Key_Return, none), 3, 1, {A::paste, 1, false}},
        {key(Qt::Key_Enter, Qt::KeypadModifier), 3, 0, {A::paste, 0, false}},
        {key(Qt::Key_Return, alt), 3, 2, {A::paste, 2, true}},
        {key(Qt::Key_Return, ctrl), 3, 2, {A::paste, 2, false}},
        {key(Qt::Key_Return, none, {}, true), 3, 0, {A::pass}},
        {key(Qt::Key_Return, none), 0, -1, {A::consume}},
        {key(Qt::Key_Escape, none), 3, 0, {A::dismiss}},
        {key(Qt::Key_Down, none), 0, -1, {A::moveDown}},
        {key(Qt::Key_Up, none), 3, 0, {A::moveUp}},
        {key(Qt::Key_3, ctrl, QStringLiteral("3")), 3, 0, {A::paste, 2, false}},
        {key(Qt::Key_3, ctrl | alt, QStringLiteral("3")), 3, 0, {A::paste, 2, true}},
        {key(Qt::Key_4, ctrl, QStringLiteral("4")), 3, 0, {A::pass}},
        {key(Qt::Key_0, ctrl, QStringLiteral("0")), 3, 0, {A::pass}},
        {key(Qt::Key_1, ctrl, QStringLiteral("1")), 0, -1, {A::pass}},
        {key(Qt::Key_P, ctrl, QStringLiteral("\x10")), 3, 1, {A::togglePin}},
        {key(Qt::Key_P, ctrl), 0, -1, {A::pass}},
        {key(Qt::Key_A, ctrl), 3, 0, {A::pass}},
        {key(Qt::Key_P, none, QStringLiteral("p")), 3, 0, {A::pass}},
        {key(Qt::Key_1, none, QStringLiteral("1")), 3, 0, {A::pass}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handleKey(c.press, c.visible, c.selected), c.expected)
            << "key " << c.press.key << " modifiers " << int(c.press.modifiers);
}

TEST(ClipboardPopupRules, PanelPlacement)
{
    // The full panel is 470 by 460, centred across and 40 above centre, with y growing upwards:
    // (1440 - 470) / 2 = 485 and (875 - 460) / 2 + 40 = 247.5. A width of 270 less a margin of 8
    // on both sides leaves 254, yet the frame stays 260 wide and starts at 8.
    const struct {
        QRectF visible;
        QRectF frame;
    } cases[] = {
        {{0, 0, 1440, 875}, {485, 247.5, 470, 460}},
        {{100, 50, 1440, 875}, {585, 297.5, 470, 460}},
        {{0, 0, 270, 600}, {8, 110, 260, 460}},
        // Too narrow: the rest lies past the right edge, never the left.
        {{0, 0, 200, 250}, {8, 8, 260, 240}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(panelFrame(c.visible), c.frame) << c.visible.width() << "x" << c.visible.height();

    // The same in X terms: a 900-high screen with a 25-point bar on top.
    EXPECT_EQ(panelFrameInWorkArea(QRectF(0, 25, 1440, 875)), QRectF(485, 900 - 247.5 - 460, 470, 460));
}

} // namespace ClipboardPopupRulesTestFile
