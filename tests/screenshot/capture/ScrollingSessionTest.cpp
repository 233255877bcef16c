// The scrolling capture session: the numbers of auto-scroll and of the frame
// outcomes, and the session's start, Done and Cancel roads over a real stitch
// worker fed with windows onto a generated page.
#include "ScrollingTestPage.h"

#include "platform/FloatingPanelSystem.h"
#include "platform/SyntheticInput.h"
#include "screenshot/capture/CaptureDesktopFixture.h"
#include "screenshot/capture/ScrollingAutoScroll.h"
#include "screenshot/capture/ScrollingCaptureHUDPanel.h"
#include "screenshot/capture/ScrollingCaptureSessionController.h"
#include "screenshot/capture/ScrollingSessionRules.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "ui/toast/StudioToastController.h"
#include "ui/toast/StudioToastView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPromise>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using StatusKind = ScrollingCaptureSessionController::StatusKind;
using Outcome = ScrollingStitchOutcome;
using State = ScrollingSessionRules::AutoScrollState;

// Indexed by the enum's number, so the list must keep the order of StatusKind. A kind added there
// without a name here would read past the end of the array.
const char* name(StatusKind kind)
{
    static const char* names[] = {"ready",         "capturing",        "tooFast",          "autoScrolling",
                                  "reachedBottom", "maxHeightReached", "accessibilityNeeded"};
    return names[int(kind)];
}

} // namespace

namespace ScrollingSessionRules {
// GoogleTest finds PrintTo through the namespace of the printed type, so it has to stand in this
// one. Without it a failed comparison of states would not show the fields by name.
static void PrintTo(const AutoScrollState& s, std::ostream* os)
{
    *os << "{auto " << s.isAutoScrolling << ", unchanged " << s.consecutiveAutoUnchanged << ", tooFast "
        << s.consecutiveAutoTooFast << ", scale " << s.autoScrollStepScale << ", " << name(s.statusKind) << "}";
}
} // namespace ScrollingSessionRules

// The step is height × 0.24 × scale, kept between 40 and 220 and cut to a whole number. Raising to
// the minimum comes after scaling, so a small area stays at 40 however far the scale drops.
TEST(ScrollingAutoScroll, StepFollowsTheAreaHeightWithinItsBoundsAndShrinksAfterUnmatchedFrames)
{
    const struct {
        double height;
        double scale;
        int step;
    } cases[] = {
        {300, 1.0, 72},    // 300 × 0.24
        {100, 1.0, 40},    // 24 raised to the minimum
        {1200, 1.0, 220},  // 288 capped
        {916.6, 1.0, 219}, // 219.98: the fraction is dropped, not rounded
        {300, 0.6, 43},    // one noMatch: 43.2
        {300, 0.36, 40},   // two: 25.92, raised
        {300, 0.35, 40},   // the floor: 25.2, raised
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollingAutoScroll::step(c.height, c.scale), c.step) << c.height << " × " << c.scale;

    double scale = 1.0;
    QList<double> scales;
    // Each call multiplies by 0.6 until the floor stops it: 1 → 0.6 → 0.36, then 0.216 is raised
    // to 0.35 and stays there.
    for (int i = 0; i < 4; ++i)
        scales.append(scale = ScrollingAutoScroll::reducedStepScale(scale));
    ASSERT_EQ(scales.size(), 4);
    EXPECT_DOUBLE_EQ(scales[0], 0.6);
    EXPECT_DOUBLE_EQ(scales[1], 0.36);
    EXPECT_DOUBLE_EQ(scales[2], 0.35);
    EXPECT_DOUBLE_EQ(scales[3], 0.35);

    // Whole wheel clicks of 60 pixels, never none.
    EXPECT_EQ(ScrollingAutoScroll::wheelClicks(40), 1);
    // Fractions of a click are dropped: 72 / 60 = 1.2 gives 1, 168 / 60 = 2.8 gives 2 and 220 / 60
    // = 3.67 gives 3. Only 40 / 60, which would give none, is raised to 1.
    EXPECT_EQ(ScrollingAutoScroll::wheelClicks(72), 1);
    EXPECT_EQ(ScrollingAutoScroll::wheelClicks(168), 2);
    EXPECT_EQ(ScrollingAutoScroll::wheelClicks(220), 3);
}

// The area is relative to its display while the HUD and the target are in desktop coordinates, so
// the display's origin is added to the area alone. The centre is 1920 + 100 + 500 = 2520. When the
// HUD covers it, the middle of the HUD is compared with it: 1920 + 634 lies to the right, so the
// target goes left to 22 % of the width, 220 in; 1920 + 535 lies to the left, so it goes to 780
// in.
TEST(ScrollingAutoScroll, TargetIsTheAreaCentreOrTheSideFartherFromAHUDOverIt)
{
    const QPointF display(1920, 0); // a second display to the right
    const QRectF area(100, 200, 1000, 400);
    const struct {
        const char* what;
        std::optional<QRectF> hud;
        QPointF target;
    } cases[] = {
        {"no HUD", std::nullopt, {1920 + 600, 400}},
        {"HUD beside the area", QRectF(1920 + 1114, 200, 268, 440), {1920 + 600, 400}},
        {"HUD 8 short of the centre still counts", QRectF(1920 + 608, 100, 268, 440), {1920 + 100 + 220, 400}},
        {"HUD right of the centre: the 22 % side", QRectF(1920 + 500, 150, 268, 440), {1920 + 100 + 220, 400}},
        {"HUD left of the centre: the 78 % side", QRectF(1920 + 460, 150, 150, 440), {1920 + 100 + 780, 400}},
        {"HUD centred: ties go left", QRectF(1920 + 500, 150, 200, 440), {1920 + 100 + 220, 400}},
    };
    for (const auto& c : cases) {
        const QPointF target = ScrollingAutoScroll::target(display, area, c.hud);
        EXPECT_DOUBLE_EQ(target.x(), c.target.x()) << c.what;
        EXPECT_DOUBLE_EQ(target.y(), c.target.y()) << c.what;
    }
    const QRectF hud(1000, 100, 268, 440);
    // The HUD is widened by 4 here: 1000 − 4 = 996 still counts as over it and 995 does not. The
    // target above uses a wider margin, since a HUD 8 away already moves it.
    EXPECT_TRUE(ScrollingAutoScroll::pointerOverHUD(hud, QPointF(996, 300)));
    EXPECT_FALSE(ScrollingAutoScroll::pointerOverHUD(hud, QPointF(995, 300)));
}

TEST(ScrollingSessionRules, OutcomesSetTheStatusAndStopAutoScroll)
{
    const State manual{};
    // In order: whether auto-scroll is on, the unchanged count, the unmatched count, the step
    // scale and the status.
    const State autoOn{true, 0, 0, 1.0, StatusKind::autoScrolling};
    // Feeds the outcomes in one after another, each starting from the state the one before left,
    // so a case can check counts that build up over several frames.
    const auto after = [](State state, const QList<Outcome>& outcomes) {
        for (const Outcome& outcome : outcomes)
            state = ScrollingSessionRules::afterOutcome(state, outcome);
        return state;
    };
    const QList<Outcome> fourUnchanged(4, Outcome::unchanged());
    const QList<Outcome> fiveUnchanged(5, Outcome::unchanged());
    const QList<Outcome> fiveNoMatch(5, Outcome::noMatch());
    // The two counters reset differently. An appended strip clears the unchanged count but keeps
    // the unmatched count and the reduced scale, so five unmatched frames stop auto-scroll even
    // with matched ones between them. Stopping at five of either kind puts both counts at 0 and
    // the scale at 1. Reaching the maximum height also stops it and restores the scale, but leaves
    // the unmatched count at 3. An invalid frame changes nothing at all.
    const struct {
        const char* what;
        State start;
        QList<Outcome> outcomes;
        State expected;
    } cases[] = {
        {"started", autoOn, {Outcome::started(800, 600)}, {true, 0, 0, 1.0, StatusKind::ready}},
        {"appended by hand", manual, {Outcome::appended(40, 640)}, {false, 0, 0, 1.0, StatusKind::capturing}},
        {"appended while auto", {true, 3, 2, 0.6, StatusKind::tooFast}, {Outcome::appended(40, 640)},
         {true, 0, 2, 0.6, StatusKind::autoScrolling}},
        {"four unchanged go on", autoOn, fourUnchanged, {true, 4, 0, 1.0, StatusKind::autoScrolling}},
        {"five unchanged: the bottom", autoOn, fiveUnchanged, {false, 0, 0, 1.0, StatusKind::reachedBottom}},
        {"an appended strip restarts the count", autoOn,
         {Outcome::unchanged(), Outcome::unchanged(), Outcome::unchanged(), Outcome::unchanged(),
          Outcome::appended(10, 610), Outcome::unchanged()},
         {true, 1, 0, 1.0, StatusKind::autoScrolling}},
        {"unchanged by hand changes nothing", {false, 0, 0, 1.0, StatusKind::capturing}, fiveUnchanged,
         {false, 0, 0, 1.0, StatusKind::capturing}},
        {"one noMatch while auto", autoOn, {Outcome::noMatch()}, {true, 0, 1, 0.6, StatusKind::tooFast}},
        {"five noMatch stop it", autoOn, fiveNoMatch, {false, 0, 0, 1.0, StatusKind::tooFast}},
        {"noMatch counts across matched frames", autoOn,
         {Outcome::noMatch(), Outcome::appended(9, 609), Outcome::noMatch(), Outcome::noMatch(),
          Outcome::appended(9, 618), Outcome::noMatch(), Outcome::noMatch()},
         {false, 0, 0, 1.0, StatusKind::tooFast}},
        {"noMatch by hand counts without a scale", manual, {Outcome::noMatch()},
         {false, 0, 1, 1.0, StatusKind::tooFast}},
        {"max height", {true, 2, 3, 0.36, StatusKind::autoScrolling}, {Outcome::maxHeightReached(16000)},
         {false, 0, 3, 1.0, StatusKind::maxHeightReached}},
        {"invalid frame", {true, 2, 3, 0.36, StatusKind::tooFast}, {Outcome::invalidFrame()},
         {true, 2, 3, 0.36, StatusKind::tooFast}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(after(c.start, c.outcomes), c.expected) << c.what;
}

// Clipping to the display comes before the size check: an area 200 wide that starts at 1889 keeps
// 1920 − 1889 = 31 and gives no plan, while one starting at 1888 keeps 32 and does.
TEST(ScrollingSessionRules, FramesAreClippedToTheDisplayAndNeverWiderThan2200Pixels)
{
    using ScrollingSessionRules::framePlan;
    const QSizeF display(1920, 1080);
    // Overhanging the right edge, clipped to 31 wide: nothing.
    EXPECT_FALSE(framePlan(QRectF(1889, 100, 200, 400), display, 1));
    // The width of 300 is ample, so it is the height that turns this one down.
    EXPECT_FALSE(framePlan(QRectF(100, 100, 300, 47.5), display, 1));
    // The part above the display is cut off as well: 400 rows starting at −20 leave 380 starting
    // at 0.
    EXPECT_EQ(framePlan(QRectF(1888, -20, 200, 400), display, 1),
              (ScrollingSessionRules::FramePlan{QRectF(1888, 0, 32, 380), 1, QSize(32, 380)}));
    // 1500 points at scale 2 would be 3000 pixels.
    const auto wide = framePlan(QRectF(0, 0, 1500, 900), QSizeF(1600, 1000), 2);
    ASSERT_TRUE(wide);
    // The scale is lowered instead of the width being cropped, so the proportions hold: 900 × 2200
    // / 1500 = 1320 rows.
    EXPECT_DOUBLE_EQ(wide->scale, 2200.0 / 1500);
    EXPECT_EQ(wide->pixelSize, QSize(2200, 1320));
    // Halves are rounded away from zero.
    EXPECT_EQ(framePlan(QRectF(0, 0, 100.25, 60.25), display, 2)->pixelSize, QSize(201, 121));
}

namespace {

// Stands for a server without XTEST: it reports itself unavailable and refuses every action.
class NoSyntheticInput : public SyntheticInput {
public:
    bool isAvailable() const override { return false; }
    bool movePointer(QPoint) override { return false; }
    bool scroll(QPoint, int) override { return false; }
    quint32 topLevelWindowAt(QPoint) override { return 0; }
};

// The X server as auto-scroll sees it: a wheel click scrolls the page under
// the pointer by 60 rows, as a Qt page does, down to the page's end.
struct WheelDesk {
    // Read when the session asks for its input: true gives it WheelOnPage, false NoSyntheticInput.
    bool hasXTest = false;
    // Points at the fixture's page offset. It stays null until WheelOnPage is made, and scroll()
    // dereferences it.
    int* offset = nullptr;
    // The offset at which the area's bottom edge meets the page's last row; clicks beyond it leave
    // the page where it is.
    int maxOffset = 0;
    // The number has no meaning of its own. A test changes it while auto-scroll runs to play
    // another window coming under the target.
    quint32 windowUnderTarget = 7;
    QList<QPoint> moves;
    QList<std::pair<QPoint, int>> scrolls;
};

// Holds the desk by reference because the session owns the input object: the test can still read
// the recorded moves and clicks, and can change the window while it runs. The desk must outlive
// the session.
class WheelOnPage : public SyntheticInput {
public:
    explicit WheelOnPage(WheelDesk& desk) : desk_(desk) {}
    bool isAvailable() const override { return desk_.hasXTest; }
    bool movePointer(QPoint point) override
    {
        desk_.moves.append(point);
        return true;
    }
    bool scroll(QPoint point, int clicks) override
    {
        // Recorded even when the page is already at its end, so the clicks that no longer move it
        // are counted too.
        desk_.scrolls.append({point, clicks});
        *desk_.offset = std::min(*desk_.offset + 60 * clicks, desk_.maxOffset);
        return true;
    }
    quint32 topLevelWindowAt(QPoint) override { return desk_.windowUnderTarget; }

private:
    WheelDesk& desk_;
};

// The arguments of one call to the delivery service, kept so that a test can check them after the
// session has closed.
struct Delivery {
    QImage image;
    QString source;
    bool showToast = false;
};

// A session over the test's screens: one display of 1920 × 1080 at the given
// scale showing a long page that the test scrolls by setting `offset`.
class ScrollingSession : public ::testing::Test {
protected:
    ViewServices views;
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};
    StudioToastController toasts{views.theme, views.l10n, FloatingPanelSystem::create()};
    // Read anew by the screens service at each call, so a test can change it after SetUp as long
    // as it does so before the start.
    double scale = 1;
    // Twice the display's width, so that a rectangle on a display at scale 2, 3840 pixels wide,
    // still falls inside the page.
    QImage page = ScrollingTestPage::make(1920 * 2, 6000);
    int offset = 0;
    // When set, the first grab after a scroll shows the page halfway through its
    // repaint: the top half already at the new place, the bottom half still old.
    bool tornFirstGrab = false;
    // The offset of the latest grab. When it differs from the current one, the next grab is the
    // first after a scroll.
    int shownOffset = 0;
    bool screenReadable = true;
    // What the overlay answers; held until released when holdSelection is set.
    std::optional<AreaSelectionResult> selection = AreaSelectionResult{1, QRectF(100, 100, 600, 400)};
    // Keeps the overlay open, so a test can look at the session while it is still starting.
    bool holdSelection = false;
    std::shared_ptr<QPromise<std::optional<AreaSelectionResult>>> heldSelection;
    int selectionsShown = 0;
    QList<QRect> grabbed;
    QList<Delivery> delivered;
    int capturesHidden = 0;
    WheelDesk desk;
    // Declared last because its services refer to the members above it; TearDown also lets it go
    // before them.
    std::unique_ptr<ScrollingCaptureSessionController> session;

    void SetUp() override
    {
        ScrollingCaptureSessionController::Services services;
        services.selectArea = [this](const QString&) {
            ++selectionsShown;
            // A fresh promise for each selection, since a finished one cannot take another result.
            // The future is taken before the release, so it is the same object whether the answer
            // comes at once or later.
            heldSelection = std::make_shared<QPromise<std::optional<AreaSelectionResult>>>();
            heldSelection->start();
            QFuture<std::optional<AreaSelectionResult>> future = heldSelection->future();
            if (!holdSelection)
                releaseSelection();
            return future;
        };
        services.screens = [this] {
            return QList<CaptureScreen>{{1, QSizeF(1920, 1080), scale,
                                         QRect(0, 0, int(1920 * scale), int(1080 * scale))}};
        };
        services.grab = [this](const QRect& rect, const QList<quint32>&) {
            // Noted before the readability check, so a grab that gives no image counts as well.
            // The waiting helpers measure the session's progress by the length of this list.
            grabbed.append(rect);
            if (!screenReadable)
                return QtFuture::makeReadyFuture(QImage());
            // The rectangle is in display pixels, and moving it down by the offset plays the
            // scroll. Rows beyond the page would come back blank, which is why the wheel has to
            // stop at maxOffset.
            QImage frame = page.copy(rect.translated(0, offset));
            // The old bottom half is painted over the new frame. Setting shownOffset afterwards
            // makes the next grab at the same offset whole, so one torn frame follows each scroll.
            if (tornFirstGrab && shownOffset != offset) {
                const QImage old = page.copy(rect.translated(0, shownOffset));
                QPainter(&frame).drawImage(QPoint(0, frame.height() / 2),
                                           old.copy(0, old.height() / 2, old.width(), old.height() - old.height() / 2));
            }
            shownOffset = offset;
            return QtFuture::makeReadyFuture(frame);
        };
        services.deliverCapture = [this](const QImage& image, const QString& source, bool showToast) {
            delivered.append({image, source, showToast});
        };
        services.hideCaptureHUD = [this] { ++capturesHidden; };
        services.rememberArea = [](const AreaSelectionResult&) {};
        services.makeSyntheticInput = [this]() -> std::unique_ptr<SyntheticInput> {
            if (!desk.hasXTest)
                return std::make_unique<NoSyntheticInput>();
            // The desk is wired up here and not in SetUp because a test may replace the page, the
            // selection or the scale first. A selection must be present, since its bottom edge
            // sets the limit: a 1400-row page and an edge at 500 allow 900.
            desk.offset = &offset;
            // The selection's bottom edge reaches the page's end.
            desk.maxOffset = page.height() - int(selection->sourceRect.bottom() * scale);
            return std::make_unique<WheelOnPage>(desk);
        };
        services.studioToasts = &toasts;
        services.purgeCenter = &purgeCenter;
        session = std::make_unique<ScrollingCaptureSessionController>(std::move(services));
    }
    void TearDown() override
    {
        // The session goes before the toasts and the purge centre it points to, and widgets
        // waiting for a deferred deletion are destroyed before the fixture's members.
        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Answers with what `selection` holds now, where no value stands for a cancelled overlay. It
    // may be called only after the session has asked for an area, since the promise does not exist
    // earlier.
    void releaseSelection()
    {
        heldSelection->addResult(selection);
        heldSelection->finish();
    }
    // A finished future alone does not mean success: a start that was turned down finishes too, so
    // the session must also be active.
    bool started(QFuture<void> start) { return waitUntil([&] { return start.isFinished(); }) && session->isActive(); }
    QString toastTitle() const { return toasts.view() ? toasts.view()->content().title : QString(); }
    // Done pressed: the one image delivered is the page from the area's top, `height` rows of it.
    void finishExpectingPage(int height)
    {
        // Works for the default area at scale 1 with the page at offset 0 when the session
        // started, since the expected rows are cut from (100, 100) at a width of 600. It needs an
        // empty delivery list as well.
        session->finish();
        ASSERT_TRUE(waitUntil([&] { return delivered.size() == 1; }));
        const QImage image = delivered.first().image.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(600, height));
        // An empty string means that no row differs; otherwise the text says what does.
        EXPECT_EQ(ScrollingTestPage::differingRows(image, page.copy(100, 100, 600, height)), QString());
    }
    // Scrolls the page and waits until the session took a frame of it.
    bool scrollTo(int y)
    {
        offset = y;
        // Two more grabs and not one: with tornFirstGrab the first after a scroll is half old, and
        // the second is the first whole one at the new place.
        const qsizetype before = grabbed.size();
        return waitUntil([&] { return grabbed.size() >= before + 2; });
    }
    // The frame loop goes round three more times; each round is where auto-scroll steps.
    bool framesGoOn()
    {
        const qsizetype before = grabbed.size();
        return waitUntil([&] { return grabbed.size() >= before + 3; });
    }
};

} // namespace

TEST_F(ScrollingSession, ASecondStartWhileOneIsStartingOrRunningReturnsAtOnce)
{
    holdSelection = true;
    const QFuture<void> first = session->startScrollingCapture(true);
    // Checked before any wait, so the bar must be hidden within the call, ahead of the answer from
    // the overlay.
    EXPECT_EQ(capturesHidden, 1) << "the capture bar goes first";
    EXPECT_TRUE(session->isStarting());
    const QFuture<void> whileStarting = session->startScrollingCapture(true);
    // The second call's future is finished at once, although the first start is still waiting for
    // its area. The selection count shows that no second overlay was opened.
    EXPECT_TRUE(whileStarting.isFinished());
    EXPECT_EQ(selectionsShown, 1);

    releaseSelection();
    ASSERT_TRUE(started(first));
    EXPECT_FALSE(session->isStarting());
    EXPECT_EQ(session->statusKind(), StatusKind::ready);
    // The start itself takes the first frame, so a session that has just begun already has one
    // frame and one preview tile.
    EXPECT_EQ(session->framesStitched(), 1);
    EXPECT_EQ(session->previewTiles().size(), 1);
    ASSERT_TRUE(session->hudPanel());
    EXPECT_TRUE(session->keyMonitorsInstalled());

    const QFuture<void> whileRunning = session->startScrollingCapture(true);
    EXPECT_TRUE(whileRunning.isFinished());
    EXPECT_EQ(selectionsShown, 1);
    EXPECT_EQ(session->framesStitched(), 1);
}

TEST_F(ScrollingSession, SelectionsThatCannotGiveFramesStartNothing)
{
    const struct {
        const char* what;
        std::optional<AreaSelectionResult> selection;
    } cases[] = {
        {"cancelled overlay", std::nullopt},
        {"31 wide after clipping", AreaSelectionResult{1, QRectF(1889, 100, 300, 400)}},
        {"47 high", AreaSelectionResult{1, QRectF(100, 100, 300, 47)}},
    };
    // One session goes through the cases in turn, so each also shows that the refusal before it
    // left nothing behind that blocks a new start.
    for (const auto& c : cases) {
        selection = c.selection;
        const QFuture<void> start = session->startScrollingCapture(true);
        ASSERT_TRUE(waitUntil([&] { return start.isFinished(); })) << c.what;
        EXPECT_FALSE(session->isActive()) << c.what;
        EXPECT_FALSE(session->isStarting()) << c.what;
        EXPECT_FALSE(session->hudPanel()) << c.what;
        // The list is not cleared between cases, so it shows that none of them got as far as
        // reading the screen.
        EXPECT_TRUE(grabbed.isEmpty()) << c.what;
    }
    EXPECT_EQ(toastTitle(), QString()) << "no toast for any of them";
}

TEST_F(ScrollingSession, AnUnreadableScreenSaysSoAndStartsNothing)
{
    // Grabs now return a null image. Unlike an area that is too small, which ends without a word,
    // this has to be told to the user.
    screenReadable = false;
    const QFuture<void> start = session->startScrollingCapture(true);
    ASSERT_TRUE(waitUntil([&] { return start.isFinished(); }));
    EXPECT_FALSE(session->isActive());
    EXPECT_FALSE(session->isStarting());
    EXPECT_EQ(toastTitle(), QStringLiteral("Screen capture unavailable"));
}

TEST_F(ScrollingSession, AWideAreaOnADoubleScaleDisplayIsTakenAt2200Pixels)
{
    scale = 2;
    selection = AreaSelectionResult{1, QRectF(200, 100, 1500, 600)};
    ASSERT_TRUE(started(session->startScrollingCapture(true)));
    ASSERT_FALSE(grabbed.isEmpty());
    // The points are doubled: (200, 100) and 1500 × 600 become (400, 200) and 3000 × 1200. Scaling
    // down to 2200 follows the grab, which gives 600 × 2200 / 1500 = 880 rows.
    EXPECT_EQ(grabbed.first(), QRect(400, 200, 3000, 1200)) << "the display's own pixels are read";
    EXPECT_EQ(session->framePixelSize(), QSize(2200, 880));
    EXPECT_EQ(session->totalWidth(), 2200);
    EXPECT_EQ(session->totalHeight(), 880);
}

TEST_F(ScrollingSession, DoneComposesTheScrolledPageOnceAndDeliversItAsScrolling)
{
    ASSERT_TRUE(started(session->startScrollingCapture(false)));
    const QRect area(100, 100, 600, 400);
    // Each place overlaps the one before by 400 − 60 = 340 rows, which leaves the stitcher plenty
    // to match. The three strips add 180 rows to the first 400.
    for (int y : {60, 120, 180})
        ASSERT_TRUE(scrollTo(y));
    // Stitching lags behind grabbing, so the test waits for the height itself before it presses
    // Done.
    ASSERT_TRUE(waitUntil([&] { return session->totalHeight() == 580; })) << session->totalHeight();
    EXPECT_EQ(session->statusKind(), StatusKind::capturing);
    EXPECT_GE(session->framesStitched(), 4);

    session->finish();
    EXPECT_TRUE(session->isFinalizing());
    EXPECT_FALSE(session->borderPanel()) << "the border goes at once";
    EXPECT_TRUE(session->hudPanel()) << "the HUD stays while stitching";
    EXPECT_FALSE(session->keyMonitorsInstalled());
    // Pressed again while the first finish is still at work. The checks after the wait show that
    // it brings neither a second image nor a failure message.
    session->finish();
    const QFuture<void> settled = session->stitchingSettled();
    // Waits for the stitching work as well as the session's end, so that a late second delivery
    // would be seen by the next check.
    ASSERT_TRUE(waitUntil([&] { return !session->isActive() && settled.isFinished(); }));
    ASSERT_EQ(delivered.size(), 1) << "Done twice runs one finish";
    EXPECT_EQ(toastTitle(), QString()) << "a second finish finds nothing left to compose";
    EXPECT_EQ(delivered.first().source, QStringLiteral("Scrolling"));
    EXPECT_FALSE(delivered.first().showToast);
    const QImage image = delivered.first().image.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(600, 580));
    // Adding 180 to the bottom edge gives the 580 rows from the area's top to the lowest place
    // reached.
    EXPECT_EQ(ScrollingTestPage::differingRows(image, page.copy(area.adjusted(0, 0, 0, 180))), QString());
    EXPECT_FALSE(session->hudPanel());
    EXPECT_EQ(session->totalHeight(), 0);
    EXPECT_TRUE(session->previewTiles().isEmpty());

    session->finish();
    EXPECT_FALSE(session->isFinalizing()) << "Done without a session does nothing";
}

// Each torn frame mixes rows of two offsets. If one were stitched, the result would differ from
// the page in its rows or its height, and the comparison at the end covers both.
TEST_F(ScrollingSession, AFrameCaughtHalfwayThroughARepaintIsNotStitched)
{
    tornFirstGrab = true;
    ASSERT_TRUE(started(session->startScrollingCapture(false)));
    for (int y : {60, 120, 180})
        ASSERT_TRUE(scrollTo(y));
    // Accepts more than 580, so that a page stitched too long reaches the size check below instead
    // of running out the wait.
    ASSERT_TRUE(waitUntil([&] { return session->totalHeight() >= 580; })) << session->totalHeight();
    finishExpectingPage(580);
}

TEST_F(ScrollingSession, ACompletionTakesTheImageInsteadOfDelivery)
{
    QList<QImage> completed;
    // The caller's function replaces the delivery service for this session, which is why the
    // delivery list has to stay empty.
    ASSERT_TRUE(started(session->startScrollingCapture(true, [&](const QImage& image) { completed.append(image); })));
    session->finish();
    ASSERT_TRUE(waitUntil([&] { return !completed.isEmpty(); }));
    EXPECT_EQ(completed.first().size(), QSize(600, 400));
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_EQ(toastTitle(), QString());
}

TEST_F(ScrollingSession, CancelWhileStitchingDropsTheImageAndClosesTheHUDAtOnce)
{
    QList<QImage> completed;
    ASSERT_TRUE(started(session->startScrollingCapture(true, [&](const QImage& image) { completed.append(image); })));
    ASSERT_TRUE(scrollTo(100));
    session->finish();
    // Called straight after finish(), with no events processed between, so the cancel arrives
    // while the session is finalizing.
    session->cancel();
    EXPECT_FALSE(session->isActive());
    EXPECT_FALSE(session->hudPanel());
    const QFuture<void> settled = session->stitchingSettled();
    // The stitching may still be running after the session has closed. Only once it has settled do
    // the empty lists below prove that its image was dropped.
    ASSERT_TRUE(waitUntil([&] { return settled.isFinished(); }));
    EXPECT_TRUE(completed.isEmpty());
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_EQ(toastTitle(), QString()) << "a cancel is not a failure";

    // The next session starts afresh.
    ASSERT_TRUE(started(session->startScrollingCapture(true)));
    // One frame and 400 rows: nothing of the cancelled session's two places is carried over.
    EXPECT_EQ(session->framesStitched(), 1);
    EXPECT_EQ(session->totalHeight(), 400);
}

TEST_F(ScrollingSession, KeysOfOurOwnWindowsFinishOrCancel)
{
    // Records the keys that reach the window; a key that the session consumes on the way does not
    // appear.
    struct KeyRecorder : QWidget {
        QList<int> keys;
        void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
    } window;
    window.show();
    // The last value tells whether the key finishes or cancels. Enter carries the keypad modifier,
    // as it does on a real keyboard, so a check for no modifiers at all would miss it.
    for (const auto& [key, modifiers, finishes] :
         {std::tuple{Qt::Key_Return, Qt::NoModifier, true}, std::tuple{Qt::Key_Enter, Qt::KeypadModifier, true},
          std::tuple{Qt::Key_Escape, Qt::NoModifier, false}}) {
        // Emptied each round because the wait below looks for exactly one delivery.
        delivered.clear();
        ASSERT_TRUE(started(session->startScrollingCapture(true)));
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // Sent first to show that an unrelated key passes through and does not end the session.
        QCoreApplication::sendEvent(&window, &other);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&window, &press);
        if (finishes) {
            EXPECT_TRUE(session->isFinalizing()) << key;
            ASSERT_TRUE(waitUntil([&] { return delivered.size() == 1; })) << key;
        } else {
            // Checked without a wait: a cancel closes the session within the key event itself.
            EXPECT_FALSE(session->isActive());
            EXPECT_TRUE(delivered.isEmpty());
        }
        EXPECT_FALSE(session->keyMonitorsInstalled()) << key;
    }
    // One A from each of the three rounds, with no Return, Enter or Escape among them.
    EXPECT_EQ(window.keys, QList<int>(3, Qt::Key_A)) << "the session's keys are consumed, others pass";
    // Without a session the keys are the windows' own again.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_EQ(window.keys.last(), Qt::Key_Escape);
}

TEST_F(ScrollingSession, AutoScrollWithoutXTestAsksToScrollByHand)
{
    ASSERT_TRUE(started(session->startScrollingCapture(true)));
    session->toggleAutoScroll();
    // The desk has no XTEST by default, so the session gets the input that reports itself
    // unavailable.
    ASSERT_TRUE(waitUntil([&] { return session->statusKind() == StatusKind::accessibilityNeeded; }));
    EXPECT_FALSE(session->isAutoScrolling());
    // Manual capture goes on.
    ASSERT_TRUE(scrollTo(80));
    // The request to scroll by hand is not final: the next strip appended by hand replaces it.
    ASSERT_TRUE(waitUntil([&] { return session->statusKind() == StatusKind::capturing; }));

    // Nothing while Done is being processed.
    QList<StatusKind> statuses;
    // Notes the status at every change, because one that appeared for a moment would slip past a
    // test that looks only at the end.
    QObject::connect(session.get(), &ScrollingCaptureSessionController::stateChanged, session.get(),
                     [&] { statuses.append(session->statusKind()); });
    session->finish();
    session->toggleAutoScroll();
    // Queued after whatever the toggle left for later, so it runs after that.
    bool toggleServed = false;
    QTimer::singleShot(0, session.get(), [&] { toggleServed = true; });
    ASSERT_TRUE(waitUntil([&] { return !session->isActive() && toggleServed; }));
    EXPECT_FALSE(statuses.contains(StatusKind::accessibilityNeeded));
}

TEST_F(ScrollingSession, AutoScrollWheelsThePageDownToItsEndAndStopsThere)
{
    // Replaced before the session starts, so that the first frame and the wheel's limit both come
    // from the short page. The limit is 1400 − 500 = 900.
    page = ScrollingTestPage::make(1920 * 2, 1400);
    desk.hasXTest = true;
    ASSERT_TRUE(started(session->startScrollingCapture(false)));
    session->toggleAutoScroll();
    ASSERT_TRUE(waitUntil([&] { return session->isAutoScrolling(); }));
    EXPECT_EQ(session->statusKind(), StatusKind::autoScrolling);
    // The middle of 600 × 400 at (100, 100). The HUD fits beside this area, so the target is not
    // moved aside.
    const QPoint centre(400, 300);
    ASSERT_FALSE(desk.moves.isEmpty());
    EXPECT_EQ(desk.moves.first(), centre) << "the pointer goes to the middle of the area";

    // Given a longer time limit, as about twenty steps, each with a frame of its own, have to run
    // first.
    ASSERT_TRUE(waitUntil([&] { return session->statusKind() == StatusKind::reachedBottom; }, 30000))
        << "offset " << offset << " after " << desk.scrolls.size() << " steps";
    EXPECT_FALSE(session->isAutoScrolling());
    // 400 rows × 0.24 = 96 pixels a step: one click of 60.
    for (const auto& [point, clicks] : desk.scrolls) {
        EXPECT_EQ(point, centre);
        EXPECT_EQ(clicks, 1);
    }
    // Five frames that no longer moved: the page ended 900 rows down, in 15 clicks.
    EXPECT_EQ(desk.scrolls.size(), 15 + 5);
    const qsizetype steps = desk.scrolls.size();
    // The frame loop runs on after auto-scroll has stopped, so further rounds would show a step
    // taken by mistake.
    ASSERT_TRUE(framesGoOn());
    EXPECT_EQ(desk.scrolls.size(), steps) << "no wheel clicks once it stopped";
    EXPECT_EQ(session->statusKind(), StatusKind::reachedBottom) << "the status stays";

    // The first 400 rows and the 900 scrolled make 1300; the five frames at the end add nothing.
    finishExpectingPage(1300);
}

TEST_F(ScrollingSession, AutoScrollStopsWhenAnotherWindowComesUnderItsTargetOrTheButtonIsPressed)
{
    desk.hasXTest = true;
    ASSERT_TRUE(started(session->startScrollingCapture(false)));
    session->toggleAutoScroll();
    // Waits for two steps so that the window changes under an auto-scroll that is well under way.
    ASSERT_TRUE(waitUntil([&] { return desk.scrolls.size() >= 2; }));
    desk.windowUnderTarget = 8;
    ASSERT_TRUE(waitUntil([&] { return !session->isAutoScrolling(); }));
    // The session goes back to manual capture and does not claim to have reached the bottom.
    EXPECT_EQ(session->statusKind(), StatusKind::capturing);
    qsizetype steps = desk.scrolls.size();
    ASSERT_TRUE(framesGoOn());
    EXPECT_EQ(desk.scrolls.size(), steps) << "another window's page is never scrolled";

    // Begun again over the new window, then stopped by its button.
    session->toggleAutoScroll();
    // Window 8 is accepted this time: what stops auto-scroll is a change from the window it began
    // over, not a particular window.
    ASSERT_TRUE(waitUntil([&] { return desk.scrolls.size() > steps; }));
    EXPECT_EQ(session->statusKind(), StatusKind::autoScrolling);
    session->toggleAutoScroll();
    // Stopping by the button takes effect within the call, so no wait is needed before these
    // checks.
    EXPECT_FALSE(session->isAutoScrolling());
    EXPECT_EQ(session->statusKind(), StatusKind::capturing);
    steps = desk.scrolls.size();
    ASSERT_TRUE(framesGoOn());
    EXPECT_EQ(desk.scrolls.size(), steps);

    // A display that changes its place or size, as the window system reports it, stops it too.
    session->toggleAutoScroll();
    ASSERT_TRUE(waitUntil([&] { return desk.scrolls.size() > steps; }));
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Qt's signal is sent by hand with the geometry unchanged. The signal alone has to stop
    // auto-scroll, and at once, as the checks follow without a wait.
    Q_EMIT screen->geometryChanged(screen->geometry());
    EXPECT_FALSE(session->isAutoScrolling());
    EXPECT_EQ(session->statusKind(), StatusKind::capturing);
}

TEST_F(ScrollingSession, AnAggressivePurgeLeavesARunningSessionAlone)
{
    ASSERT_TRUE(started(session->startScrollingCapture(true)));
    // This is the purge centre the session was given in SetUp, so the purge reaches whatever the
    // session registered there. The preview tile must still be present afterwards.
    purgeCenter.purge(PurgeLevel::aggressive());
    EXPECT_TRUE(session->isActive());
    EXPECT_TRUE(session->hudPanel());
    EXPECT_EQ(session->previewTiles().size(), 1);
}
