// The ways into the shelf's preview: the palette's row and the settings'
// button, with the shelf itself switched off.
#include "tools/dropshelf/DropShelfDesktop.h"

#include "shell/palette/PaletteFixture.h"
#include "shell/settings/GeneralSettingsFixture.h"
#include "ui/controls/StudioButton.h"

#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DropShelfPreviewDesktopTestFile {

using namespace desktop;

namespace {

class DropShelfPreviewOnDesktop : public DropShelfOnDesktop {};

// The settings fixture and the desktop shelf are built separately, so SetUp has to join them.
class DropShelfPreviewFromSettingsOnDesktop : public GeneralSettingsFixture, protected DesktopShelf {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        // This override hides the base's SetUp, which therefore has to be called by hand.
        GeneralSettingsFixture::SetUp();
        // Handed over before the test opens the tab, whose button needs a shelf to show.
        dropShelf = shelf.get();
    }
};

} // namespace

TEST_F(DropShelfPreviewOnDesktop, ThePaletteRowShowsThePreviewWithTheShelfSwitchedOff)
{
    // Switched off first, so what appears below can't be owed to an enabled shelf.
    fixture.shelfSettings.setScreenDropShelfEnabled(false);
    PaletteFixture palette;
    palette.dropShelf = shelf.get();
    palette.open();
    palette.type(QStringLiteral("Drop Shelf"));
    // The search must leave this one row, so that Return can't run another action.
    ASSERT_EQ(palette.shownIDs(), QStringList{QStringLiteral("action.drop-shelf-preview")});
    palette.key(Qt::Key_Return);
    // Size and place are awaited together, since the panel may still be moving when it first
    // appears.
    ASSERT_TRUE(waitUntil([&] { return settledAtTop(QSize(568, 164)); }, 5000))
        << panelGeometry().width() << "x" << panelGeometry().height();
    EXPECT_TRUE(shelf->placement().isPreviewMode());
    EXPECT_EQ(view()->tiles().size(), 4);
    // The preview takes the keyboard: Escape reaches it.
    ASSERT_TRUE(waitUntil([&] { return focusWindow() == panelWindow(); }, 3000));
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !onScreen(); }, 3000));
    EXPECT_FALSE(shelf->placement().isVisible());
}

TEST_F(DropShelfPreviewFromSettingsOnDesktop, TheSettingsButtonShowsThePreviewHeadedPreviewMode)
{
    openTab();
    auto* button = tab->findChild<StudioButton*>(QStringLiteral("previewDropShelf"));
    ASSERT_TRUE(button);
    // The click is sent only once the tab's window is exposed, when its button is laid out and can
    // be hit.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return settledAtTop(QSize(568, 164)); }, 5000))
        << panelGeometry().width() << "x" << panelGeometry().height();
    EXPECT_TRUE(shelf->placement().isPreviewMode());
    // The heading uses the line that otherwise sums up the dragged files, such as "2 items".
    EXPECT_EQ(shelf->routing().draggedFileSummary(), QStringLiteral("Preview Mode"));
    // Closed through the controller, as this test is about the way in and not about Escape.
    shelf->placement().hide(false);
    EXPECT_TRUE(waitUntil([&] { return !onScreen(); }, 3000));
}

} // namespace DropShelfPreviewDesktopTestFile
