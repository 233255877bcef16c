// The Studio's capture section over a history, self-timer and store of the
// test's own: its two forms, the shared self-timer menu, the history count,
// the export name field and the clipboard messages.
#include "StudioCapturePageFixture.h"

#include "ui/controls/StudioActionTile.h"
#include "ui/controls/StudioButton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioCaptureSectionTestFile {

namespace {

class StudioCaptureSectionTest : public StudioCapturePageFixture {
protected:
    ScreenshotStudioView& makePage()
    {
        StudioCapturePageFixture::makePage();
        page->resize(1000, 900);
        return *page;
    }
};

QStringList menuItems(QToolButton* button)
{
    QStringList items;
    for (QAction* action : button->menu()->actions())
        items.append(action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString()));
    return items;
}

} // namespace

TEST_F(StudioCaptureSectionTest, TheFormFollowsTheImageAndTheTimerIsTheCaptureBars)
{
    makePage();
    page->show();
    EXPECT_TRUE(section().emptyPanel()->isVisible());
    EXPECT_FALSE(section().headerBar()->isVisible());
    ASSERT_EQ(section().tiles().size(), 5);
    EXPECT_EQ(section().tiles().at(4)->title(), QStringLiteral("Paste Clipboard"));

    store->loadImage(pattern(300, 200), QStringLiteral("shot.png"));
    EXPECT_FALSE(section().emptyPanel()->isVisible());
    EXPECT_TRUE(section().headerBar()->isVisible());
    EXPECT_EQ(section().button(QStringLiteral("Capture Text"))->text(), QStringLiteral("OCR"));

    QToolButton* timer = section().headerTimerMenu();
    EXPECT_TRUE(timer->text().endsWith(QStringLiteral("Timer")));
    EXPECT_EQ(menuItems(timer), (QStringList{QStringLiteral("No Timer ✓"), QStringLiteral("Delay 3 Seconds"),
                                             QStringLiteral("Delay 5 Seconds"), QStringLiteral("Delay 10 Seconds")}));
    timer->menu()->actions().at(2)->trigger();
    EXPECT_EQ(captureBar.timerDelay(), CaptureTimerDelay::fiveSeconds);
    EXPECT_TRUE(timer->text().endsWith(QStringLiteral("5s")));
    EXPECT_EQ(menuItems(timer).at(2), QStringLiteral("Delay 5 Seconds ✓"));
    // A delay chosen on the capture bar shows here, in both forms.
    captureBar.setTimerDelay(CaptureTimerDelay::tenSeconds);
    EXPECT_TRUE(timer->text().endsWith(QStringLiteral("10s")));
    EXPECT_TRUE(section().emptyTimerMenu()->text().endsWith(QStringLiteral("10s")));

    // Clear Canvas empties the Studio at once; the empty form returns.
    section().button(QStringLiteral("Clear Canvas"))->click();
    EXPECT_TRUE(store->sourceImage().isNull());
    EXPECT_TRUE(section().emptyPanel()->isVisible());
}

TEST_F(StudioCaptureSectionTest, HistoryCountNameFieldAndAutoDetect)
{
    makePage();
    page->show();
    EXPECT_EQ(section().historyButton()->text(), QStringLiteral("History"));
    // Each item joins the list back on this thread.
    for (int i = 0; i < 3; ++i)
        (void)history->add(pattern(40, 30), QStringLiteral("Area"));
    ASSERT_TRUE(waitUntil([&] { return history->items().size() == 3; }));
    EXPECT_EQ(section().historyButton()->text(), QStringLiteral("History (3)"));

    store->loadImage(pattern(300, 200), QStringLiteral("shot.png"));
    QLineEdit* name = section().exportNameField();
    EXPECT_EQ(name->text(), store->exportState().exportFileName());
    // A long name shows from its first letter.
    store->exportState().setExportFileName(QStringLiteral("Brimora-Screenshot-2026-12-15-at-13.04.18"));
    EXPECT_EQ(name->text(), store->exportState().exportFileName());
    EXPECT_EQ(name->cursorPosition(), 0);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Report"));
    EXPECT_EQ(store->exportState().exportFileName(), QStringLiteral("Report"));

    const bool autoDetect = store->autoSmartScanEnabled();
    section().button(QStringLiteral("Auto-detect text, QR codes, and private info"))->click();
    EXPECT_EQ(store->autoSmartScanEnabled(), !autoDetect);
    EXPECT_EQ(section().button(QStringLiteral("Auto-detect text, QR codes, and private info"))->secondaryStyle()->isActive,
              !autoDetect);
}

} // namespace StudioCaptureSectionTestFile
