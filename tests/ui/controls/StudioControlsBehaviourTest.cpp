// What the controls do as states change: hover, press, disabled, selection, the
// accent and the font size, the flow layout's geometry in a real widget, the
// toggle row's switch, the queued files card's edits and the rounded window cut.
#include "ControlsFixture.h"
#include "ui/controls/KeycapBadge.h"
#include "ui/controls/QueuedFileChip.h"
#include "ui/controls/QueuedFilesCard.h"
#include "ui/controls/RoundedWindowMask.h"
#include "ui/controls/StudioActionTile.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioToggleRow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioControlsBehaviourTestFile {

namespace {

// Delivers the enter or leave event with sendEvent, which runs the handlers before it returns, so
// a test can read the new colours on its next line. The real pointer plays no part and the widget
// need not be shown.
void hover(QWidget& widget, bool on)
{
    if (on) {
        // The three points are the local, scene and global positions. The event can live on the
        // stack because sendEvent, unlike postEvent, takes no ownership of it.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &leave);
    }
}

// Const and shared by the tests below. It is built outside any fixture, so the accent a test picks
// later cannot alter the colours it holds.
const ToolTheme pdf = ToolTheme::forKey(ToolThemeKey::pdfStudio);

} // namespace

// One button is walked through its states, and each step starts from what the step before left
// behind. The hover sent in the dark part is still on when the button is disabled.
TEST(StudioControlsBehaviour, SecondaryButtonFollowsHoverPressDisabledAndTheScheme)
{
    ControlsFixture f;
    // Set before the button exists, so the first expected colours do not depend on the scheme the
    // fixture starts with.
    f.setScheme(ColorScheme::light);
    StudioButton button(QStringLiteral("Open"), StudioSecondaryButtonStyle{}, f.theme);
    EXPECT_EQ(button.fillColor(), QColor(Qt::white));
    hover(button, true);
    // The expected colour has to come from fromRgbF as well. QColor compares 16-bit channels: 0.96
    // is stored as 62914, while an 8-bit 245 becomes 62965, so QColor(245, 245, 245) would not be
    // equal.
    EXPECT_EQ(button.fillColor(), QColor::fromRgbF(0.96f, 0.96f, 0.96f));
    EXPECT_EQ(button.strokeColor(), QColor::fromRgbF(0, 0, 0, 0.15f));
    EXPECT_EQ(button.foregroundColor(), f.theme.themePalette().color(QPalette::WindowText));
    // setDown sets the pressed look without a mouse event, so no click is emitted. The press is
    // read from the opacity, which drops to 0.84.
    button.setDown(true);
    EXPECT_DOUBLE_EQ(button.paintOpacity(), 0.84);
    button.setDown(false);
    hover(button, false);
    EXPECT_EQ(button.fillColor(), QColor(Qt::white));

    // The dark palette turns the same button into a translucent white surface.
    f.setScheme(ColorScheme::dark);
    // The button was built under the light scheme, so this shows that an existing button follows
    // the switch rather than keeping the scheme it was born with.
    EXPECT_EQ(button.colorScheme(), ColorScheme::dark);
    EXPECT_EQ(button.fillColor(), QColor::fromRgbF(1, 1, 1, 0.1f));
    hover(button, true);
    EXPECT_EQ(button.fillColor(), QColor::fromRgbF(1, 1, 1, 0.15f));

    // Disabled: same colours at 0.45, pressed or not, and no shadow.
    const QColor enabledFill = button.fillColor();
    // The saved fill is the hovered white at 0.15, as no leave was sent. Disabling must not drop
    // it back to the resting 0.1. The press comes after the disabling because QAbstractButton
    // lifts a held button when it becomes disabled.
    button.setEnabled(false);
    button.setDown(true);
    EXPECT_EQ(button.fillColor(), enabledFill);
    // Disabled takes the place of pressed and does not multiply with it: 0.45 times 0.84 would
    // give 0.378.
    EXPECT_DOUBLE_EQ(button.paintOpacity(), 0.45);
    EXPECT_EQ(StudioSecondaryButtonStyle::shadowColor(ColorScheme::dark, false).alpha(), 0);
}

// The two buttons differ in the tint they are given. The placeholder is resolved against the
// theme's current accent, while a concrete colour is used as it is, whatever the accent.
TEST(StudioControlsBehaviour, ActiveSecondaryButtonTintsWithTheAccentItWasGiven)
{
    ControlsFixture f;
    f.setScheme(ColorScheme::light);
    f.theme.setAccentColor(AppAccentColor::yellow);
    StudioButton placeholder(QStringLiteral("On"), StudioSecondaryButtonStyle{true, accentPlaceholderColor(), false},
                             f.theme);
    // The user's yellow tints fill and border; the text takes the darker legible yellow.
    const QColor yellow(235, 181, 0);
    // The fill is translucent and the expected yellow opaque, so near with a tolerance of 0
    // compares red, green and blue only. The alpha needs the check of its own that follows.
    EXPECT_TRUE(near(placeholder.fillColor(), yellow, 0));
    // The tolerance leaves room for an alpha rounded to 8 bits: 0.12 of 255 is 30.6, and 31 / 255
    // is about 0.1216.
    EXPECT_NEAR(placeholder.fillColor().alphaF(), 0.12, 0.005);
    EXPECT_NEAR(placeholder.strokeColor().alphaF(), 0.45, 0.005);
    EXPECT_EQ(placeholder.foregroundColor(), QColor(174, 120, 0));
    // A new accent shows at once.
    f.theme.setAccentColor(AppAccentColor::green);
    EXPECT_TRUE(near(placeholder.fillColor(), QColor(98, 186, 70), 0));

    const QColor orange(255, 149, 0);
    // The theme's accent is green by now, so an orange fill proves that the given tint wins. Its
    // text is the same orange, not a darker one as the yellow accent had.
    StudioButton fixed(QStringLiteral("On"), StudioSecondaryButtonStyle{true, orange, false}, f.theme);
    EXPECT_TRUE(near(fixed.fillColor(), orange, 0));
    EXPECT_EQ(fixed.foregroundColor(), orange);
}

// Both buttons share one theme object and differ only in their ToolTheme, so whatever changes on
// one and not on the other comes from that choice.
TEST(StudioControlsBehaviour, PrimaryButtonFillFollowsTheAccentOnlyForTheAccentTheme)
{
    ControlsFixture f;
    f.setScheme(ColorScheme::dark);
    f.theme.setAccentColor(AppAccentColor::red);
    StudioButton accent(QStringLiteral("Run"), StudioPrimaryButtonStyle{ToolTheme::accent(), false}, f.theme);
    StudioButton tool(QStringLiteral("Run"), StudioPrimaryButtonStyle{pdf, false}, f.theme);
    EXPECT_EQ(accent.fillColor(), QColor(255, 82, 87));
    EXPECT_EQ(accent.foregroundColor(), QColor(Qt::white));
    f.theme.setAccentColor(AppAccentColor::yellow);
    // The accent has a value for each scheme: yellow is 255, 198, 0 here in dark and 235, 181, 0
    // in the light test above.
    EXPECT_EQ(accent.fillColor(), QColor(255, 198, 0));
    // The text colour depends on the fill. It is white on red but turns nearly black on the bright
    // yellow, while the tool button keeps its white text through the same change.
    EXPECT_EQ(accent.foregroundColor(), QColor::fromRgbF(0.11f, 0.11f, 0.12f));
    EXPECT_EQ(tool.fillColor(), pdf.primary);
    EXPECT_EQ(tool.foregroundColor(), QColor(Qt::white));

    tool.setDown(true);
    EXPECT_DOUBLE_EQ(tool.paintOpacity(), 0.86);
    tool.setEnabled(false);
    // The same rule as for the secondary button: the result is the plain 0.45, not 0.86 times
    // 0.45, which is 0.387.
    EXPECT_DOUBLE_EQ(tool.paintOpacity(), 0.45);
    EXPECT_NEAR(StudioPrimaryButtonStyle::shadowColor(ColorScheme::dark, true).alphaF(), 0.22, 0.005);
    EXPECT_EQ(StudioPrimaryButtonStyle::shadowColor(ColorScheme::dark, false).alpha(), 0);
}

// Both buttons carry the same label, so the difference in width comes from the full-width flag
// alone.
TEST(StudioControlsBehaviour, ButtonWidthHugsTheLabelUnlessFullWidth)
{
    ControlsFixture f;
    // Declared after the fixture, so the box and the buttons it adopts through the layout are
    // destroyed before the theme they were given.
    QWidget box;
    auto* column = new QVBoxLayout(&box);
    // With the default margins the wide button would get less than the 400 of the box, and the
    // exact check below would fail.
    column->setContentsMargins(0, 0, 0, 0);
    auto* hug = new StudioButton(QStringLiteral("Convert"), StudioPrimaryButtonStyle{pdf, false}, f.theme);
    auto* wide = new StudioButton(QStringLiteral("Convert"), StudioPrimaryButtonStyle{pdf, true}, f.theme);
    column->addWidget(hug);
    column->addWidget(wide);
    box.resize(400, 200);
    box.show();
    // Lays the buttons out now instead of when the event loop gets to a posted layout request. The
    // widths are read straight after.
    column->activate();
    EXPECT_EQ(hug->width(), hug->sizeHint().width());
    EXPECT_LT(hug->width(), 200);
    EXPECT_EQ(wide->width(), 400);

    // The label is measured at the font size's scale; large text makes a larger button.
    const QSize medium = hug->sizeHint();
    // The hint taken at medium is kept for comparison. At large the regular control size goes from
    // 14 to 16: 14 times 1.14 is 15.96, which fits a rounding to the nearest half point.
    f.theme.setFontSize(AppFontSize::large);
    EXPECT_DOUBLE_EQ(hug->fontSize(), 16);
    EXPECT_GT(hug->sizeHint().width(), medium.width());
    EXPECT_GT(hug->sizeHint().height(), medium.height());
    // A full-width button narrower than its label may shrink (it truncates); the other may not.
    EXPECT_EQ(hug->minimumSizeHint(), hug->sizeHint());
    // Only the width may shrink. A layout does not squeeze a widget below its minimum hint, so
    // this is what lets the wide button give way in a narrow column.
    EXPECT_LT(wide->minimumSizeHint().width(), wide->sizeHint().width());
}

// Qt reads a single "&" in a button's text as the mark of an Alt shortcut. The title must
// therefore survive both ways in, the constructor and the later setter, for buttons and chips
// alike.
TEST(StudioControlsBehaviour, AnAmpersandInATitleIsShownAndNamedLiterally)
{
    ControlsFixture f;
    const QString title = QStringLiteral("Running Apps & RAM");
    StudioButton built(title, StudioSecondaryButtonStyle{}, f.theme);
    StudioButton renamed(QStringLiteral("Open"), StudioPrimaryButtonStyle{}, f.theme);
    renamed.setText(title);
    StudioChipButton chip(title, std::nullopt, false, pdf, false, f.theme);
    StudioChipButton retitled(QStringLiteral("Apps"), std::nullopt, false, pdf, true, f.theme);
    retitled.setTitle(title);
    // Held as QAbstractButton pointers so that one loop covers both classes. The names only label
    // a failure.
    const std::pair<const char*, QAbstractButton*> cases[] = {
        {"button", &built}, {"renamed button", &renamed}, {"chip", &chip}, {"retitled chip", &retitled}};
    for (const auto& [name, button] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(button->shortcut().isEmpty()) << "no Alt shortcut from the \"&\"";
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        // An assertion that ends the test, since the next line dereferences the pointer. The
        // interface belongs to Qt's accessibility cache and is not deleted here.
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), title);
    }
    EXPECT_EQ(built.text(), title);
    EXPECT_EQ(renamed.title(), title);
    EXPECT_EQ(chip.title(), title);
    EXPECT_EQ(retitled.title(), title);
}

TEST(StudioControlsBehaviour, IconButtonTooltipDisabledAndActiveStates)
{
    ControlsFixture f;
    f.setScheme(ColorScheme::light);
    // The number is the side of the square. The size checks below hold with no layout and before
    // anything is shown, so the button takes its size when it is built.
    StudioIconButton plain(QStringLiteral("trash.fill"), 28, false, accentPlaceholderColor(), std::nullopt, f.theme);
    StudioIconButton helped(QStringLiteral("trash.fill"), 40, true, accentPlaceholderColor(),
                            QStringLiteral("Delete"), f.theme);
    EXPECT_TRUE(plain.toolTip().isEmpty());
    EXPECT_EQ(helped.toolTip(), QStringLiteral("Delete"));
    EXPECT_EQ(plain.size(), QSize(28, 28));
    EXPECT_EQ(helped.size(), QSize(40, 40));

    hover(plain, true);
    EXPECT_EQ(plain.fillColor(), QColor::fromRgbF(0.96f, 0.96f, 0.96f));
    EXPECT_EQ(plain.borderColor(), QColor::fromRgbF(0, 0, 0, 0.14f));

    // Disabling an active icon button leaves its fill and its symbol colour alone. The fading is a
    // separate opacity, 0.4 here against the 0.45 of the text buttons.
    const QColor activeFill = helped.fillColor();
    helped.setEnabled(false);
    EXPECT_EQ(helped.fillColor(), activeFill);
    EXPECT_EQ(helped.symbolColor(), f.theme.legibleAccentColorFor(ColorScheme::light));
    EXPECT_DOUBLE_EQ(StudioIconButton::opacity(false), 0.4);
    EXPECT_EQ(StudioIconButton::shadowColor(ColorScheme::light, false).alpha(), 0);

    QSignalSpy clicks(&plain, &QAbstractButton::clicked);
    plain.show();
    // Without a point, QTest clicks the middle of the widget. This button is still enabled; only
    // the other one was disabled.
    QTest::mouseClick(&plain, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

// The chips know nothing of each other. The test first clicks them with no handler, then plays the
// caller that moves the selection, and last compares the colours in both schemes.
TEST(StudioControlsBehaviour, ChipSelectionAndItsColours)
{
    ControlsFixture f;
    f.setScheme(ColorScheme::light);
    QWidget row;
    auto* layout = new QVBoxLayout(&row);
    auto* png = new StudioChipButton(QStringLiteral("PNG"), std::nullopt, true, pdf, false, f.theme);
    auto* jpeg = new StudioChipButton(QStringLiteral("JPEG"), QStringLiteral("smaller"), false, pdf, false, f.theme);
    layout->addWidget(png);
    layout->addWidget(jpeg);
    row.show();

    // The selection is the caller's: a click only reports itself.
    QSignalSpy pngClicks(png, &QAbstractButton::clicked);
    QTest::mouseClick(png, Qt::LeftButton);
    EXPECT_EQ(pngClicks.count(), 1);
    EXPECT_TRUE(png->isSelected());
    QTest::mouseClick(jpeg, Qt::LeftButton);
    EXPECT_FALSE(jpeg->isSelected());
    // From here on a click on this chip moves the selection, and both chips have to be set because
    // neither clears the other. With the row as context, the connection ends when the row is
    // destroyed.
    QObject::connect(jpeg, &QAbstractButton::clicked, &row, [&] {
        jpeg->setSelected(true);
        png->setSelected(false);
    });
    QTest::mouseClick(jpeg, Qt::LeftButton);
    EXPECT_TRUE(jpeg->isSelected());
    EXPECT_FALSE(png->isSelected());
    // Light: the tool's pale tint, its primary text, its primary at 0.42 as border.
    EXPECT_EQ(jpeg->fillColor(), pdf.pastelLight);
    EXPECT_EQ(jpeg->selectedTextColor(), pdf.primary);
    EXPECT_NEAR(jpeg->strokeColor().alphaF(), 0.42, 0.005);
    EXPECT_EQ(png->fillColor(), QColor(Qt::white));
    EXPECT_EQ(png->strokeColor(), QColor::fromRgbF(0, 0, 0, 0.08f));
    f.setScheme(ColorScheme::dark);
    // In dark the roles change: the text takes the pale colour, and the fill becomes the primary
    // at 0.2 instead of an opaque tint.
    EXPECT_EQ(jpeg->selectedTextColor(), pdf.pastelDark);
    EXPECT_TRUE(near(jpeg->fillColor(), pdf.primary, 0));
    EXPECT_NEAR(jpeg->fillColor().alphaF(), 0.2, 0.005);

    // The accent theme follows the user's accent.
    StudioChipButton accent(QStringLiteral("All"), std::nullopt, true, ToolTheme::accent(), true, f.theme);
    // Changed after the chip was built, so the purple shows that the fill is not fixed at
    // construction. Its alpha is 0.24, against 0.2 for the tool's chip in the same dark scheme.
    f.theme.setAccentColor(AppAccentColor::purple);
    EXPECT_TRUE(accent.usesAccentTheme());
    EXPECT_TRUE(near(accent.selectedFill(), QColor(165, 80, 167), 0));
    EXPECT_NEAR(accent.selectedFill().alphaF(), 0.24, 0.005);

    // Compact is smaller; a long title never truncates.
    StudioChipButton regular(QStringLiteral("Fit"), std::nullopt, false, pdf, false, f.theme);
    // Same title and theme as the regular chip, so only the compact flag can account for the
    // smaller hint.
    StudioChipButton compact(QStringLiteral("Fit"), std::nullopt, false, pdf, true, f.theme);
    EXPECT_LT(compact.sizeHint().width(), regular.sizeHint().width());
    EXPECT_LT(compact.sizeHint().height(), regular.sizeHint().height());
    EXPECT_EQ(regular.minimumSizeHint(), regular.sizeHint());
}

TEST(StudioControlsBehaviour, ActionTileHoverTooltipHeightAndClick)
{
    ControlsFixture f;
    f.setScheme(ColorScheme::light);
    StudioActionTile plain(QStringLiteral("Compress"), std::nullopt, QStringLiteral("doc.fill"), pdf, false,
                           std::nullopt, f.theme);
    // The 44.0 is a fixed height that overrides the natural one. The other tile passes nullopt and
    // gets its height from its contents.
    StudioActionTile active(QStringLiteral("Compress"), QStringLiteral("Smaller files"), QStringLiteral("doc.fill"),
                            pdf, true, 44.0, f.theme);
    EXPECT_EQ(plain.toolTip(), QStringLiteral("Compress"));
    EXPECT_EQ(active.toolTip(), QStringLiteral("Compress - Smaller files"));
    EXPECT_EQ(active.height(), 44);
    EXPECT_EQ(active.sizeHint().height(), 44);
    // Natural height: the 34-point badge and 9.5 above and below.
    EXPECT_EQ(plain.sizeHint().height(), 53);

    hover(plain, true);
    // Both tiles are hovered, yet only the inactive one gets a hover fill. An active tile answers
    // with alpha 0, so hovering does not add a second tint.
    hover(active, true);
    EXPECT_GT(plain.hoverFill().alpha(), 0);
    EXPECT_EQ(active.hoverFill().alpha(), 0);
    EXPECT_TRUE(near(active.accentFill(), f.theme.accentColorFor(ColorScheme::light), 0));
    f.theme.setAccentColor(AppAccentColor::pink);
    EXPECT_TRUE(near(active.borderColor(), QColor(247, 79, 158), 0));

    QSignalSpy clicks(&plain, &QAbstractButton::clicked);
    // The tile is in no layout, so it is sized by hand. The click then lands in the middle of the
    // 300 by 53 area, well away from the badge.
    plain.resize(300, 53);
    plain.show();
    QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(150, 26));
    EXPECT_EQ(clicks.count(), 1);
}

TEST(StudioControlsBehaviour, ToggleRowSwitchAndWrappingTitle)
{
    ControlsFixture f;
    // Made without a parent and not deleted here: the row takes the accessory in, which is why its
    // geometry can be compared with the switch's further down.
    auto* accessory = new KeycapBadge({QStringLiteral("Ctrl"), QStringLiteral("V")}, f.theme);
    StudioToggleRow row(QStringLiteral("Keep the window on top"), QStringLiteral(""), false, accentPlaceholderColor(),
                        accessory, f.theme);
    EXPECT_FALSE(row.showsSubtitle());
    QSignalSpy toggled(&row, &StudioToggleRow::toggled);
    row.resize(420, row.heightForWidth(420));
    row.show();
    // The click goes to the inner switch, not to the row, so it checks that the row takes over the
    // new state and reports it through its own signal.
    QTest::mouseClick(row.toggle(), Qt::LeftButton);
    EXPECT_TRUE(row.isOn());
    // Ends the test when the count is wrong, because first() on an empty spy is not allowed. The
    // signal's one argument read below is the new state.
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.first().first().toBool());
    EXPECT_EQ(row.toggle()->trackColor(), f.theme.accentColorFor(row.toggle()->colorScheme()));
    // The accessory sits just before the switch.
    EXPECT_LT(accessory->geometry().right(), row.toggle()->geometry().left());

    // A long title wraps instead of truncating: the row grows taller when narrow.
    row.setTitle(QStringLiteral("Show the capture overlay on every screen while recording is running"));
    row.setSubtitle(QStringLiteral("Needs the screen recording permission"));
    EXPECT_TRUE(row.showsSubtitle());
    // heightForWidth answers for a width without resizing the row, so both heights can be compared
    // before either is applied.
    const int wideHeight = row.heightForWidth(900);
    const int narrowHeight = row.heightForWidth(260);
    EXPECT_GT(narrowHeight, wideHeight);
    row.resize(260, narrowHeight);
    // Pending events are handled first and the layout is then forced, so the geometry read next
    // belongs to the new size.
    QApplication::processEvents();
    row.layout()->activate();
    // The switch stays centred on the taller row.
    EXPECT_NEAR(row.toggle()->geometry().center().y(), narrowHeight / 2.0, 1.0);
    // QRect::right() is left plus width minus one, so 259 is the last column of a row 260 wide.
    EXPECT_LE(row.toggle()->geometry().right(), 259);
}

// Two children fill the first row: 40 + 8 + 40 is 88, and the third would make it 126, more than
// 100. Trailing alignment starts the rows at 100 - 88 = 12 and 100 - 30 = 70. The height is 20 + 6
// + 20 = 46.
TEST(StudioControlsBehaviour, FlowLayoutPlacesRealWidgets)
{
    QWidget box;
    auto* flow = new StudioFlowLayout(8, 6, StudioFlowLayout::Alignment::trailing, &box);
    QList<QWidget*> children;
    for (int width : {40, 40, 30, 20}) {
        auto* child = new QWidget(&box);
        child->setFixedSize(width, 20);
        flow->addWidget(child);
        children << child;
    }
    // A hidden child must take neither room nor spacing. If it counted, the second row would be 30
    // + 8 + 20 = 58 wide and its first child would start at 42 instead of 70.
    children[3]->hide();
    box.resize(100, flow->heightForWidth(100));
    box.show();
    flow->activate();
    EXPECT_EQ(flow->heightForWidth(100), 46);
    EXPECT_EQ(children[0]->geometry(), QRect(12, 0, 40, 20));
    EXPECT_EQ(children[1]->geometry(), QRect(60, 0, 40, 20));
    EXPECT_EQ(children[2]->geometry(), QRect(70, 26, 30, 20));
    // With the width open, the shown children make one row.
    EXPECT_EQ(flow->sizeHint(), QSize(126, 20));
}

// The same file is queued twice on purpose, because removal works by file and not by position.
TEST(StudioControlsBehaviour, QueuedFilesCardRemovesAndClears)
{
    ControlsFixture f;
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"));
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"));
    QueuedFilesCard card({a, b, a}, QStringLiteral("3 files"), QStringLiteral("photo.fill"), pdf, f.theme, f.l10n);
    QSignalSpy changed(&card, &QueuedFilesCard::filesChanged);
    card.resize(400, card.sizeHint().height());
    card.show();
    // The indexes used below, 1 and 2, are valid only if this holds, so the test stops here
    // otherwise.
    ASSERT_EQ(card.chips().size(), 3);
    EXPECT_EQ(static_cast<QueuedFileChip*>(card.chips()[1])->fileName(), QStringLiteral("b.png"));

    // Removing one of the twin chips removes both entries.
    QTest::mouseClick(static_cast<QueuedFileChip*>(card.chips()[2])->removeButton(), Qt::LeftButton);
    // The removal is given up to two seconds to arrive. The chips are waited for separately below,
    // since the list and its signal may change before the chip widgets are gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, 2000));
    EXPECT_EQ(card.files(), QList<QUrl>{b});
    EXPECT_EQ(changed.first().first().value<QList<QUrl>>(), QList<QUrl>{b});
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.chips().size() == 1; }, 2000));

    // Clear empties the list in one step; the header stays.
    QTest::mouseClick(card.clearButton(), Qt::LeftButton);
    // Clearing is checked without a wait: the signal, the list and the chips must all have changed
    // by the time the click returns.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(card.files().isEmpty());
    EXPECT_TRUE(card.chips().isEmpty());
    EXPECT_TRUE(card.clearButton()->isVisible());
    EXPECT_EQ(card.clearButton()->text(), QStringLiteral("Clear"));
    // The count text is the caller's own. The card does not work it out from its list, so it still
    // says three after the list is emptied.
    EXPECT_EQ(card.countLabel(), QStringLiteral("3 files"));
    // The same list again is no change.
    card.setFiles({});
    EXPECT_EQ(changed.count(), 2);
}

TEST(StudioControlsBehaviour, QueuedFileNamesStayOnOneLineAndTheRowScrolls)
{
    ControlsFixture f;
    QList<QUrl> files;
    for (int i = 0; i < 4; ++i)
        files << QUrl::fromLocalFile(QStringLiteral("/tmp/a very long holiday photograph name number %1.jpeg").arg(i));
    QueuedFilesCard card(files, QStringLiteral("4 files"), QStringLiteral("photo.fill"), pdf, f.theme, f.l10n);
    card.resize(360, card.sizeHint().height());
    card.show();
    QApplication::processEvents();
    auto* chip = static_cast<QueuedFileChip*>(card.chips().first());
    // The limits work together: a hint under 40 high with a chip over 300 wide means that the long
    // name was kept on one line and not folded.
    const int oneLine = chip->sizeHint().height();
    EXPECT_LT(oneLine, 40);
    EXPECT_GT(chip->width(), 300);
    // The row is wider than the card and scrolls sideways instead of wrapping.
    EXPECT_GT(card.chipScroller()->horizontalScrollBar()->maximum(), 0);
    // The scroller has to absorb the extra width. Four chips of more than 300 each must not push
    // the card itself past 360.
    EXPECT_LE(card.width(), 360);
}

TEST(StudioControlsBehaviour, WindowsWithoutACompositorAreCutToTheirRoundedShape)
{
    QWidget window;
    window.resize(100, 80);
    // The inset is taken off on each side: with 8, a window of 100 by 80 keeps 100 - 16 = 84 by 80
    // - 16 = 64, starting at 8, 8.
    const struct {
        double inset;
        QRect bounds;
    } cases[] = {{0, QRect(0, 0, 100, 80)}, {8, QRect(8, 8, 84, 64)}};
    for (const auto& c : cases) {
        applyRoundedWindowMask(window, 16, false, c.inset);
        const QRegion mask = window.mask();
        // The bounding box alone would also pass for a plain rectangle. The missing corner pixel
        // shows the rounding, and the centre shows that the shape is filled.
        EXPECT_EQ(mask.boundingRect(), c.bounds) << c.inset;
        EXPECT_FALSE(mask.contains(c.bounds.topLeft())) << "the corner is cut, inset " << c.inset;
        EXPECT_TRUE(mask.contains(c.bounds.center())) << c.inset;
    }
    // The window still carries the mask of the last case, so an empty region here means that the
    // call removes an old mask and does not merely skip setting one.
    applyRoundedWindowMask(window, 16, true, 8);
    EXPECT_TRUE(window.mask().isEmpty()) << "a compositor shows the transparent corners itself";
}

} // namespace StudioControlsBehaviourTestFile
