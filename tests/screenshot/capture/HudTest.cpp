// The all-in-one capture bar: its toggle timing, where it goes, what its
// buttons hand to the dispatcher, and when it closes.
#include "screenshot/capture/HudFixture.h"

#include "platform/GlobalInputMonitor.h"
#include "platform/x11/X11GlobalInputMonitor.h"
#include "screenshot/capture/AllInOneCaptureHUDCaptureButton.h"
#include "screenshot/capture/AllInOneCaptureHUDLayout.h"
#include "screenshot/capture/AllInOneCaptureHUDTimerChip.h"
#include "screenshot/capture/AllInOneCaptureHUDToolButton.h"
#include "screenshot/capture/AllInOneCaptureHUDView.h"
#include "ui/toast/StudioToastView.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace HudTestFile {

namespace Layout = AllInOneCaptureHUDLayout;
using Action = ScreenshotShortcutController::Action;

namespace {

// Records one call of the perform service. barVisible is read at the moment of the call, so
// comparing two records also checks that the bar had closed before the capture began.
struct Performed {
    Action action;
    bool showToast;
    CaptureTimerDelay delay;
    bool barVisible;
    friend bool operator==(const Performed&, const Performed&) = default;
};

// One of our own windows, counting the keys that reach it.
class OwnWindow : public QWidget {
public:
    int keys = 0;

protected:
    // Counts without calling the base class, so a key that an event filter swallows earlier leaves
    // the count unchanged.
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

class HudTest : public ::testing::Test {
protected:
    // The references below bind into this object, so it is declared first. hud is declared last
    // and therefore destroyed first, while everything its services point to still exists.
    HudFixtureServices fixture;
    CaptureHistoryStore& history = fixture.history;
    DesktopIconHider& icons = fixture.icons;
    StudioToastController& toasts = fixture.toasts;
    MemoryPurgeCenter& purgeCenter = fixture.purgeCenter;
    // Time in seconds as the bar sees it. It moves only when a test sets it, so the timing checks
    // do not depend on the speed of the machine.
    double clock = 100;
    std::optional<SavedCaptureArea> area;
    bool clipboardHasImage = false;
    QList<Performed> performed;
    QStringList openedTools;
    int historyShown = 0;
    int imagesOpened = 0;
    int monitorsMade = 0;
    std::unique_ptr<AllInOneCaptureHUDController> hud;

    HudTest()
    {
        AllInOneCaptureHUDController::Services services = fixture.services();
        // hud is still null while this is being set up; it is read only when a capture is
        // performed.
        services.perform = [this](Action action, bool showToast, CaptureTimerDelay delay) {
            performed.append({action, showToast, delay, hud->isVisible()});
        };
        // Reads the member afresh at each call, so a test can change the remembered area between
        // two shows.
        services.lastArea = [this] { return area; };
        services.showHistory = [this] { ++historyShown; };
        // Answers at once, within the click, so the tests need not wait for the clipboard.
        services.pinClipboardImage = [this](std::function<void(bool)> done) { done(clipboardHasImage); };
        services.openTool = [this](const QString& id) { openedTools.append(id); };
        services.openImage = [this] { ++imagesOpened; };
        services.clock = [this] { return clock; };
        // Creates a real monitor and merely counts how often the bar asks for one.
        services.makeInputMonitor = [this] {
            ++monitorsMade;
            return GlobalInputMonitor::create();
        };
        hud = std::make_unique<AllInOneCaptureHUDController>(std::move(services));
    }

    // Needs a bar that has been shown. Closing drops the panel, so fetch the view and its buttons
    // again after a new show instead of keeping them.
    AllInOneCaptureHUDView& view() { return *hud->view(); }
    // The buttons go by position: 0 to 6 start captures, 7 opens the screen recorder and 8 the
    // history.
    AllInOneCaptureHUDCaptureButton* button(qsizetype index) { return view().captureButtons()[index]; }
    // Sends a real press and release, so a disabled button stays inert.
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
    // One pass of the event loop, enough to run the work that a button has put off until the bar
    // is closed.
    void serveEvents() { QCoreApplication::processEvents(); }
};

} // namespace

TEST(HudLayout, ToggleAndFrameRules)
{
    // 0.1 s after an accepted toggle is ignored; 0.15 and later are accepted.
    EXPECT_FALSE(Layout::acceptsToggle(100.1, 100));
    // The limit itself counts as late enough. In doubles 100.15 - 100 comes out slightly above
    // 0.15, so rounding does not tip this case over.
    EXPECT_TRUE(Layout::acceptsToggle(100.15, 100));
    EXPECT_TRUE(Layout::acceptsToggle(100.2, 100));

    // The width is at least 788 and at most the visible width less 32, then centred. The content
    // of 900.2 becomes 901, and (1920 - 901) / 2 = 509.5 is rounded to 510.
    struct Case {
        QSizeF fitting;
        QRect visible;
        QRect expected;
    } cases[] = {
        // Small content on a large screen: the minimum, centred, 34 above the bottom.
        {{500, 80}, {0, 0, 1920, 1055}, {566, 1055 - 34 - 124, 788, 124}},
        // A narrow visible frame caps the width at 700 − 32 even below 788.
        {{500, 80}, {0, 25, 700, 800}, {16, 25 + 800 - 34 - 124, 668, 124}},
        // Content wider and taller than the minimum: rounded up.
        {{900.2, 130.5}, {0, 0, 1920, 1080}, {510, 1080 - 34 - 131, 901, 131}},
        // A second display to the right with a panel at its top.
        {{500, 80}, {1920, 30, 1280, 994}, {1920 + 640 - 394, 30 + 994 - 34 - 124, 788, 124}},
        // A tiny screen caps the height at the visible height less 48.
        {{500, 80}, {0, 0, 640, 150}, {16, 150 - 34 - 102, 608, 102}},
        // Half a point rounds away from zero.
        {{500, 80}, {0, 0, 1001, 800}, {107, 800 - 34 - 124, 788, 124}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Layout::frame(c.fitting, c.visible), c.expected) << c.visible.x() << "," << c.visible.width();

    const QList<QRect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    EXPECT_EQ(Layout::screenIndex(screens, {2500, 500}, 0), 1);
    // The pointer's screen wins over the primary one, which is passed here as index 1.
    EXPECT_EQ(Layout::screenIndex(screens, {100, 100}, 1), 0);
    // The pointer on no screen: the primary, else the first; no screen at all: none.
    EXPECT_EQ(Layout::screenIndex(screens, {5000, 5000}, 1), 1);
    EXPECT_EQ(Layout::screenIndex(screens, {5000, 5000}, std::nullopt), 0);
    EXPECT_EQ(Layout::screenIndex({}, {0, 0}, std::nullopt), std::nullopt);
    EXPECT_EQ(Layout::fallbackVisibleFrame(), QRect(0, 0, 1280, 800));
}

TEST(HudLayout, RootPositionsBecomeQtGlobalPositions)
{
    // Two screens at scale 2: the second starts where the server has it.
    const QList<LogicalScreen> screens{{{0, 0, 960, 540}, 2}, {{1920, 0, 640, 512}, 2}};
    // Origins are in device pixels but sizes are logical, so the first screen covers 1920×1080
    // device pixels. 601 / 2 is cut to 300. On the second screen only the distance from its origin
    // is halved: 2020 gives 1920 + 100 / 2 = 1970. A point on no screen stays unchanged.
    struct Case {
        QPoint device;
        QPoint logical;
    } cases[] = {{{0, 0}, {0, 0}}, {{1000, 601}, {500, 300}}, {{1919, 1079}, {959, 539}},
                 {{1920, 0}, {1920, 0}}, {{2020, 100}, {1970, 50}}, {{4000, 4000}, {4000, 4000}}};
    for (const Case& c : cases)
        EXPECT_EQ(logicalGlobalPosition(c.device, screens), c.logical) << c.device.x() << "," << c.device.y();
}

TEST_F(HudTest, TogglesTooCloseTogetherAreIgnored)
{
    // An ignored toggle does not restart the wait. 100.2 counts because it is 0.2 after the
    // accepted 100, although only 0.1 after the ignored 100.1; likewise 100.36 is measured from
    // 100.2 and not from 100.3.
    struct Step {
        double time;
        bool visibleAfter;
    } steps[] = {{100, true}, {100.1, true}, {100.2, false}, {100.3, false}, {100.36, true}};
    for (const Step& step : steps) {
        clock = step.time;
        hud->toggle();
        EXPECT_EQ(hud->isVisible(), step.visibleAfter) << step.time;
        // Closing must drop the panel altogether, not just hide it.
        EXPECT_EQ(hud->panel() != nullptr, step.visibleAfter) << step.time;
    }
}

TEST_F(HudTest, ShowsAtTheBottomCentreOfTheScreenUnderThePointer)
{
    hud->show();
    ASSERT_NE(hud->panel(), nullptr);
    // Uses the pointer wherever it happens to be. screenAt() gives null when it is on no screen,
    // and the primary screen then takes over.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(hud->panel()->geometry(), Layout::frame(view().sizeHint(), screen->availableGeometry()));
    EXPECT_TRUE(hud->panel()->isVisible());
}

TEST_F(HudTest, CaptureButtonsHandTheirActionToastAndDelayAfterTheBarHasGone)
{
    // Without a remembered area, button 1 would be disabled and its case could not run.
    area = SavedCaptureArea{1, 10, 10, 200, 200};
    // Two rows stand out: scrolling capture goes without a delay although "5s" is chosen, and
    // pinning an area asks for no toast.
    struct Case {
        qsizetype button;
        Performed expected;
    } cases[] = {
        {0, {Action::captureArea, true, CaptureTimerDelay::fiveSeconds, false}},
        {1, {Action::capturePreviousArea, true, CaptureTimerDelay::fiveSeconds, false}},
        {2, {Action::scrollingCapture, true, CaptureTimerDelay::off, false}},
        {3, {Action::captureWindow, true, CaptureTimerDelay::fiveSeconds, false}},
        {4, {Action::captureFullScreen, true, CaptureTimerDelay::fiveSeconds, false}},
        {5, {Action::captureText, true, CaptureTimerDelay::fiveSeconds, false}},
        {6, {Action::pinArea, false, CaptureTimerDelay::fiveSeconds, false}},
    };
    for (const Case& c : cases) {
        performed.clear();
        hud->show();
        // "5s" is the third chip; it leaves the bar open.
        click(view().timerChips()[2]);
        EXPECT_TRUE(hud->isVisible());
        EXPECT_EQ(hud->timerDelay(), CaptureTimerDelay::fiveSeconds);
        EXPECT_TRUE(view().timerChips()[2]->isSelected());
        // Choosing one delay has to clear the others.
        EXPECT_FALSE(view().timerChips()[0]->isSelected());

        click(button(c.button));
        EXPECT_FALSE(hud->isVisible());
        EXPECT_TRUE(performed.isEmpty()) << "the capture waits for the next turn of the event loop";
        // The capture runs here, in a later turn than the click. The expected barVisible of false
        // then confirms that the bar was gone when it started.
        serveEvents();
        ASSERT_EQ(performed.size(), 1) << c.button;
        EXPECT_EQ(performed.first(), c.expected) << c.button;
    }
}

TEST_F(HudTest, PrevAreaIsDisabledWithoutARememberedArea)
{
    hud->show();
    AllInOneCaptureHUDCaptureButton* previous = button(1);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_DOUBLE_EQ(previous->paintOpacity(), 0.55);
    click(previous);
    // Captures are put off to the event loop, so without this pass the empty list would prove
    // nothing.
    serveEvents();
    EXPECT_TRUE(performed.isEmpty());
    EXPECT_TRUE(hud->isVisible());

    // The store is read at each show.
    hud->hide();
    area = SavedCaptureArea{1, 0, 0, 100, 100};
    hud->show();
    // The button is fetched again, because the earlier pointer belongs to the bar that was closed.
    EXPECT_TRUE(button(1)->isEnabled());
    EXPECT_DOUBLE_EQ(button(1)->paintOpacity(), 1.0);
}

TEST_F(HudTest, HistoryBadgeCountsTheHistoryItems)
{
    hud->show();
    EXPECT_FALSE(view().historyButton()->showsBadge());

    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // One more than the history keeps, added while the bar is open: the badge must follow the
    // store live and show 25, not 26.
    for (int i = 0; i < 26; ++i) {
        QFuture<void> added = history.add(image, QStringLiteral("Area"));
        ASSERT_TRUE(waitUntil([&] { return added.isFinished(); }));
    }
    ASSERT_EQ(history.items().size(), 25);
    EXPECT_TRUE(view().historyButton()->showsBadge());
    EXPECT_EQ(view().historyButton()->badgeText(), QStringLiteral("25"));
}

TEST_F(HudTest, OtherButtonsOpenTheirPlaces)
{
    hud->show();
    click(button(7));
    EXPECT_FALSE(hud->isVisible());
    EXPECT_EQ(openedTools, QStringList{QStringLiteral("video.record-screen")});

    hud->show();
    click(button(8));
    EXPECT_FALSE(hud->isVisible());
    EXPECT_EQ(historyShown, 1);

    hud->show();
    click(view().openButton());
    EXPECT_FALSE(hud->isVisible());
    // Opening an image waits for the event loop, whereas the recorder and the history above are
    // opened within the click itself.
    serveEvents();
    EXPECT_EQ(imagesOpened, 1);

    hud->show();
    click(view().closeButton());
    EXPECT_FALSE(hud->isVisible());

    // The desktop-icon button acts and the bar stays; its title follows the hider.
    hud->show();
    click(view().desktopIconsButton());
    EXPECT_TRUE(hud->isVisible());
    // The expected title is derived from the hider's state after the click, so the check holds
    // whether or not the icons could really be hidden.
    EXPECT_EQ(view().desktopIconsButton()->text(), icons.state().manualHidden ? QStringLiteral("Show Desktop Icons")
                                                                                : QStringLiteral("Hide Desktop Icons"));
    EXPECT_TRUE(performed.isEmpty());
}

TEST_F(HudTest, PinClipboardWithoutAnImageSaysSo)
{
    clipboardHasImage = true;
    hud->show();
    click(view().pinClipboardButton());
    EXPECT_FALSE(hud->isVisible());
    // A pin that succeeds stays quiet; the toast comes only when the callback reports false.
    EXPECT_EQ(toasts.view(), nullptr);

    clipboardHasImage = false;
    hud->show();
    click(view().pinClipboardButton());
    EXPECT_FALSE(hud->isVisible());
    ASSERT_NE(toasts.view(), nullptr);
    EXPECT_EQ(toasts.view()->content().title, QStringLiteral("No image in clipboard"));
    EXPECT_EQ(toasts.view()->content().subtitle, QStringLiteral("Copy an image first to pin it onto your screen."));
    EXPECT_DOUBLE_EQ(toasts.autoDismissDelay(), 2.4);
}

TEST_F(HudTest, ClicksInOurOwnWindowsCloseTheBarOnlyAfterTheGrace)
{
    OwnWindow window;
    window.setGeometry(20, 20, 200, 150);
    window.show();
    hud->show();

    // The bar was shown at 100, so this click comes 0.1 s later and falls within the grace.
    clock = 100.1;
    QTest::mouseClick(&window, Qt::LeftButton, {}, {50, 50});
    EXPECT_TRUE(hud->isVisible());

    // Inside the bar never closes it.
    clock = 101;
    // By now the grace is over, so it cannot be the reason the bar stays. The point, 3 px from the
    // right edge at half height, lies on the bar itself.
    QTest::mouseClick(&view(), Qt::LeftButton, {}, {view().width() - 3, view().height() / 2});
    EXPECT_TRUE(hud->isVisible());

    // Now 0.2 s after the show. The clock may step back from 101, since what counts is the
    // distance to the show at 100. A right click closes the bar as well.
    clock = 100.2;
    QTest::mouseClick(&window, Qt::RightButton, {}, {50, 50});
    EXPECT_FALSE(hud->isVisible());
}

TEST_F(HudTest, EscapeInOurApplicationClosesTheBarAndIsSwallowed)
{
    OwnWindow window;
    window.show();
    hud->show();
    // Keys other than Escape must pass through to the window and leave the bar open.
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_EQ(window.keys, 1);
    EXPECT_TRUE(hud->isVisible());

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(hud->isVisible());
    // Still 1: the Escape that closed the bar was taken before it reached the window.
    EXPECT_EQ(window.keys, 1);

    // Hidden, the bar lets Escape through.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.keys, 2);
}

TEST_F(HudTest, RepeatedShowsAddNoSecondMonitorAndAPurgeRemovesThem)
{
    hud->show();
    // A show while the bar is already open must reuse the monitors, or one of them could be left
    // running after the hide.
    hud->show();
    EXPECT_EQ(monitorsMade, 1);
    EXPECT_TRUE(hud->monitorsInstalled());
    hud->hide();
    EXPECT_FALSE(hud->monitorsInstalled());

    hud->show();
    // Hiding released the first monitor, so a new show has to make another.
    EXPECT_EQ(monitorsMade, 2);
    ASSERT_TRUE(purgeCenter.hasHandler(AllInOneCaptureHUDController::purgeHandlerName));
    // Even the soft level closes the bar and frees its panel and monitors.
    purgeCenter.purge(PurgeLevel::soft());
    EXPECT_FALSE(hud->isVisible());
    EXPECT_FALSE(hud->monitorsInstalled());
    EXPECT_EQ(hud->panel(), nullptr);
}

} // namespace HudTestFile
