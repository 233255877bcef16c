// The editor timeline: the block, ruler, trim and waveform rules in numbers, and
// the real widgets driven with mouse events on a 600-point track of a 60 s recording.
#include "framework/movie/MovieFixtures.h"
#include "services/localization/TextFormat.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/pages/StatusColors.h"
#include "video/editor/PlayheadClock.h"
#include "video/editor/StudioTimelineView.h"
#include "video/editor/TimelineDrawing.h"
#include "video/editor/TimelineSegmentBlock.h"
#include "video/editor/VideoStudioEditorView.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioTimelineViewTestFile {

namespace {

using Block = TimelineSegmentBlock;
using Tab = VideoEditSelection::InspectorTab;

// Checks the pure rule behind a block's place: element, drag kind and offset go in, the shown
// start and end come out, with no widget involved. A body drag shifts both ends and keeps the
// length; an edge drag moves one end and stops at the minimum length from the other.
TEST(TimelineSegmentBlockRules, DisplayedRangeFollowsTheDragWithinTheAxis)
{
    // The offset is in seconds, not points. An empty drag means the block is at rest, and then the
    // offset must have no effect: the first row passes 5 s and still expects 10 … 20.
    struct Case {
        const char* what;
        double start, end, total, minLength;
        std::optional<Block::DragKind> drag;
        double deltaSeconds;
        double shownStart, shownEnd;
    };
    using K = Block::DragKind;
    // This comes to 0.1 s a point, so 60 points are 6 s and turn 10 … 20 into 16 … 26.
    const double perPoint = 60.0 / 600; // seconds per point on a 600-point track of 60 s
    // Worked rows: 4000 points are 400 s, so the 10 s block stops against the axis at 50 … 60. A
    // left edge sent to 40 stops at 20 − 0.25 = 19.75. With a total of 0 the axis counts as 0.5 s:
    // 0.1 … 0.2 grows to the 0.25 s minimum and the 10 s offset then pushes it to 0.25 … 0.5.
    const Case cases[] = {
        {"at rest", 10, 20, 60, 0.25, std::nullopt, 5, 10, 20},
        {"middle +60 pt", 10, 20, 60, 0.25, K::body, 60 * perPoint, 16, 26},
        {"middle +4000 pt", 10, 20, 60, 0.25, K::body, 4000 * perPoint, 50, 60},
        {"middle -4000 pt", 10, 20, 60, 0.25, K::body, -4000 * perPoint, 0, 10},
        {"short element grows to the minimum", 1.0, 1.1, 60, 0.25, K::body, 0, 1.0, 1.25},
        {"end before start moves with the minimum", 5, 4, 60, 0.25, K::body, 0, 5, 5.25},
        {"left edge past the end", 10, 20, 60, 0.25, K::left, 30, 19.75, 20},
        {"left edge past 0", 10, 20, 60, 0.25, K::left, -30, 0, 20},
        {"right edge past the start", 10, 20, 60, 0.25, K::right, -30, 10, 10.25},
        {"right edge past the end", 10, 20, 60, 0.25, K::right, 100, 10, 60},
        {"no duration is half a second", 0.1, 0.2, 0, 0.25, K::body, 10, 0.25, 0.5},
    };
    // The row's description is added to each failure, since the loop gives all rows the same
    // source position.
    for (const Case& c : cases) {
        Block::Element element;
        element.start = c.start;
        element.end = c.end;
        element.totalDuration = c.total;
        element.minLength = c.minLength;
        const Block::Range shown = Block::displayedRange(element, c.drag, c.deltaSeconds);
        EXPECT_NEAR(shown.start, c.shownStart, 1e-9) << c.what;
        EXPECT_NEAR(shown.end, c.shownEnd, 1e-9) << c.what;
    }
}

// Checks how a range in seconds becomes points: x is start / total × width, so 10 s of 60 s on 600
// points lands at 100. The width has a floor of 18 points, the edge zone shrinks on narrow blocks,
// and the label is dropped where it has no room.
TEST(TimelineSegmentBlockRules, GeometryKeepsAMinimumWidthAndNarrowEdgeZones)
{
    // The first three numbers are seconds and the track width is in points; x, w and zone are the
    // expected points.
    struct Case {
        const char* what;
        double start, end, total, width;
        double x, w, zone;
        bool label;
    };
    // A caption of 0.2 s in 600 s would be 0.2 points wide and gets 18; its 5.04-point edge zone
    // is 0.28 of that, where a 100-point block has 7. The block at 59.9 s keeps x = 599 and may
    // reach past the track rather than being pushed left. Without a duration the axis is 0.5 s, so
    // 0.25 s fills 300 of 600 points.
    const Case cases[] = {
        {"10 … 20 s of 60 s", 10, 20, 60, 600, 100, 100, 7, true},
        {"0.2 s caption of 600 s", 30, 30.2, 600, 600, 30, 18, 5.04, false},
        {"at the very end", 59.9, 60, 60, 600, 599, 18, 5.04, false},
        {"no duration", 0, 0.25, 0, 600, 0, 300, 7, true},
    };
    for (const Case& c : cases) {
        const Block::Geometry g = Block::geometryOf({c.start, c.end}, c.total, c.width);
        EXPECT_NEAR(g.x, c.x, 1e-9) << c.what;
        EXPECT_NEAR(g.width, c.w, 1e-9) << c.what;
        EXPECT_NEAR(g.edgeZone, c.zone, 1e-9) << c.what;
        EXPECT_EQ(g.showsLabel, c.label) << c.what;
    }
}

// Labels stand at a round step that fits (never 00:00, 00:01, 00:03, 00:04 …).
TEST(TimelineRules, RulerLabelsStepEvenlyAtARoundStepThatFits)
{
    // Width is in points, the rest in seconds; labels lists the labelled times in order, so an
    // extra or a missing label fails the row.
    struct Case {
        double width, total;
        double step;
        QList<double> labels;
    };
    // For 560 points and 60 s, seven parts would be 8.57 s each, and the next round step is 10 s.
    // The 60 s itself gets no label, because the closing tick carries none. In the last row 50 s
    // would stand at about 538 of 560 points, which leaves too little room for its text.
    const Case cases[] = {
        {560, 60, 10, {0, 10, 20, 30, 40, 50}},    // at most 7 parts: 10 s, not 8.57 s
        {200, 60, 15, {0, 15, 30, 45}},
        {2000, 60, 10, {0, 10, 20, 30, 40, 50}},
        {400, 6, 2, {0, 2, 4}},                     // at most 5 parts of a 6 s clip
        {800, 6, 1, {0, 1, 2, 3, 4, 5}},
        {640, 3600, 600, {0, 600, 1200, 1800, 2400, 3000}},
        {320, 3600, 900, {0, 900, 1800, 2700}},
        {560, 52, 10, {0, 10, 20, 30, 40}},         // 50 s would have no room for its label
    };
    for (const Case& c : cases) {
        // Width and total are packed into one number that names the row in a failure: 560 and 60
        // give 56000060.
        SCOPED_TRACE(c.width * 100000 + c.total);
        EXPECT_EQ(TimelineDrawing::rulerStep(c.width, c.total), c.step);
        const QList<TimelineDrawing::RulerTick> ticks = TimelineDrawing::rulerTicks(c.width, c.total);
        QList<double> labels;
        for (const TimelineDrawing::RulerTick& tick : ticks) {
            // Ticks may come without a label; they are passed over here but still count in the
            // size check below.
            if (tick.labelSeconds) {
                labels << *tick.labelSeconds;
                // A label must stand at its true time, not at an evenly divided place: 10 s of 60
                // s on 560 points is 93.33.
                EXPECT_NEAR(tick.x, *tick.labelSeconds / c.total * c.width, 1e-9);
            }
        }
        EXPECT_EQ(labels, c.labels);
        // The last tick is one point in from the width, as a line at x = width would fall outside
        // the track. Reading last() needs a list that is not empty, so at least one tick must come
        // back even for short clips.
        EXPECT_EQ(ticks.last().x, c.width - 1) << "the last tick stays inside the track";
        EXPECT_FALSE(ticks.last().labelSeconds);
        // A list of n ticks encloses n − 1 intervals. One more than the count is allowed, since a
        // round step can leave a shorter rest before the closing tick.
        EXPECT_LE(ticks.size() - 1, TimelineDrawing::rulerIntervalCount(c.width) + 1);
    }
}

// Checks the two trim rules without the widget. Each moves one end by an offset in seconds and
// holds it between its own limit, 0 or the recording's length, and the point 0.3 s from the other
// end.
TEST(TimelineRules, TrimKeepsThreeTenthsOfASecondWithinTheRecording)
{
    using namespace TimelineDrawing;
    // The first three numbers are the trim before the drag and the offset; start and end are the
    // trim expected after it.
    struct Case {
        const char* what;
        double trimStart, trimEnd, delta;
        double start, end;
    };
    // The left handle sent from 0 to 100 stops at 60 − 0.3 = 59.7, and the right one sent below 10
    // stops at 10.3. In a project of 0.3 s the left handle's upper limit is 0.3 − 0.3 = 0, so it
    // stays where it is.
    const Case cases[] = {
        {"left handle right past the right one", 0, 60, 100, 59.7, 60},
        {"left handle left past 0", 10, 60, -30, 0, 60},
        {"left handle of a 0.3 s project cannot move", 0, 0.3, 5, 0, 0.3},
        {"right handle left past the left one", 10, 60, -100, 10, 10.3},
        {"right handle right past the end", 10, 50, 30, 10, 60},
    };
    for (const Case& c : cases) {
        // The first word of the description picks the rule under test, so a new row has to begin
        // with "left" or "right"; any other word is run as a left handle.
        const bool right = std::string_view(c.what).starts_with("right");
        // The end that is not dragged is taken straight from the row, so the same two checks serve
        // both handles.
        EXPECT_NEAR(right ? c.trimStart : trimStartAfter(c.trimStart, c.trimEnd, c.delta), c.start, 1e-9) << c.what;
        EXPECT_NEAR(right ? trimEndAfter(c.trimStart, c.trimEnd, c.delta, 60) : c.trimEnd, c.end, 1e-9) << c.what;
    }
}

// Checks the level rule first and then the drawn path, whose bounding box gives the bar's height
// and place without rendering a picture.
TEST(TimelineRules, WaveformBarsHaveAFloorAndACeiling)
{
    using namespace TimelineDrawing;
    const float inf = std::numeric_limits<float>::infinity();
    // NaN compares false with everything, so a plain minimum and maximum could let it through into
    // the path. Infinity goes to the floor as well, not to the ceiling, because it is no usable
    // sample.
    for (float sample : {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 0.0f, 0.03f, 0.04f})
        EXPECT_EQ(waveformLevel(sample), 0.04f) << sample;
    // A finite sample that is too loud is cut to 1, and one between the limits passes unchanged.
    EXPECT_EQ(waveformLevel(3.0f), 1.0f);
    EXPECT_EQ(waveformLevel(0.5f), 0.5f);

    // On a 36-point track the quietest bar is 2 points high, a full one 0.78 (centred) or 0.44 (above) of it.
    const QSizeF track(600, 36);
    // The floor level alone would give 0.04 × 36 × 0.78 = 1.1 points, or 0.6 above the line, so
    // here the 2-point minimum decides.
    EXPECT_NEAR(waveformPath({0.0f}, track, WaveformPlacement::centred).boundingRect().height(), 2, 1e-9);
    EXPECT_NEAR(waveformPath({0.0f}, track, WaveformPlacement::above).boundingRect().height(), 2, 1e-9);
    // A full centred bar is 28.08 points high and spreads evenly around the middle of the track at
    // y = 18.
    const QRectF loud = waveformPath({1.0f}, track, WaveformPlacement::centred).boundingRect();
    EXPECT_NEAR(loud.height(), 36 * 0.78, 1e-9);
    EXPECT_NEAR(loud.center().y(), 18, 1e-9);
    // A full bar above the line is 15.84 points high and stands on the middle line, so it reaches
    // from y = 18 up to 2.16.
    const QRectF mic = waveformPath({1.0f}, track, WaveformPlacement::above).boundingRect();
    EXPECT_NEAR(mic.bottom(), 18, 1e-9);
    EXPECT_NEAR(mic.height(), 36 * 0.44, 1e-9);
    // Bars spread over the width, 0.68 of their step wide.
    const QRectF two = waveformPath({1.0f, 1.0f}, track, WaveformPlacement::centred).boundingRect();
    // Two samples on 600 points have a step of 300 and bars of 204, so from the first bar's left
    // edge to the second's right edge it is 300 + 204 = 504.
    EXPECT_NEAR(two.width(), 300 + 300 * 0.68, 1e-9);
    // Nothing to draw on a canvas of 4 points or less, or without samples.
    EXPECT_TRUE(waveformPath({}, track, WaveformPlacement::centred).isEmpty());
    // The limit includes 4 itself and holds for either side: first the width is too small, then
    // the height.
    EXPECT_TRUE(waveformPath({1.0f}, QSizeF(4, 36), WaveformPlacement::centred).isEmpty());
    EXPECT_TRUE(waveformPath({1.0f}, QSizeF(600, 4), WaveformPlacement::above).isEmpty());
}

// The editor's state as the timeline's bindings see it.
class TimelineWidget : public ::testing::Test {
protected:
    // The view works on references to the theme, the texts and the clock, so these are declared
    // before it and outlive it: members are destroyed in reverse order.
    ViewServices views;
    PlayheadClock clock;
    // A 60 s project on the 600-point track makes 10 points a second, which the positions in these
    // tests rest on.
    VideoEditProject project{60};
    double duration = 60;
    // Empty means nothing is selected. The tests read both ids back to see what a tap or a commit
    // selected.
    std::optional<QUuid> zoomID;
    std::optional<QUuid> maskID;
    Tab tab = Tab::background;
    // Collects the source times the view asks for, in order, so that a test can tell how often it
    // sought as well as where.
    QList<double> seeks;
    // Counts the calls of setProject, which tells a drag that is only shown from one that has been
    // committed.
    int projectWrites = 0;
    std::unique_ptr<StudioTimelineView> view;

    const QUuid zoom = QUuid::createUuid();
    const QUuid mask = QUuid::createUuid();
    const QUuid cue = QUuid::createUuid();

    // Gives each track one element, apart in time: the zoom at 100 … 200 points, the mask at 300 …
    // 400 and the caption at 420 … 450. The view is not made here, so a test can still change the
    // project or the selection before build().
    void SetUp() override
    {
        project.zoomSegments = {{zoom, 10, 20, 2.0}};
        VideoMaskSegment solid;
        solid.id = mask;
        solid.kind = VideoMaskSegment::Kind::solid;
        solid.start = 30;
        solid.end = 40;
        project.masks = {solid};
        project.captions = {{cue, 42, 45, QStringLiteral("Hello there")}};
    }

    // Makes the view on the fixture's state and lays it out, so call it after the test has set its
    // project. The size check at the end leaves only this function when it fails, not the test
    // that called it.
    void build()
    {
        StudioTimelineView::Bindings bindings;
        // The written return type matters: without it the lambda would return a copy of the
        // project instead of a reference to the fixture's own.
        bindings.project = [this]() -> const VideoEditProject& { return project; };
        // The project is stored before the view is told, because the view reads it back through
        // the binding above. The lambda uses the view pointer, so it can run only once the
        // constructor has returned and the pointer is set.
        bindings.setProject = [this](const VideoEditProject& edited) {
            project = edited;
            ++projectWrites;
            view->projectDidChange();
        };
        bindings.selectedZoomID = [this] { return zoomID; };
        // Here too the id changes first and the notice follows, so the blocks pick up the new
        // selection.
        bindings.setSelectedZoomID = [this](std::optional<QUuid> id) {
            zoomID = id;
            view->selectionDidChange();
        };
        bindings.selectedMaskID = [this] { return maskID; };
        bindings.setSelectedMaskID = [this](std::optional<QUuid> id) {
            maskID = id;
            view->selectionDidChange();
        };
        // Records the page without telling the view anything, so a test can set tab by hand and
        // see whether a gesture changes it.
        bindings.setInspectorTab = [this](Tab t) { tab = t; };
        bindings.totalDuration = [this] { return duration; };
        bindings.formatClock = &formatClock;
        bindings.onSeekSourceTime = [this](double t) { seeks.append(t); };
        view = std::make_unique<StudioTimelineView>(clock, std::move(bindings), views.theme, views.l10n);
        // 10 + 72 + 8 + 600 + 10 + 8: a 600-point track, the panel's padding and the gutter.
        view->resize(708, 220);
        // Showing the view and handling events lets the layout run; before that the track has no
        // dependable width and the blocks no dependable place.
        view->show();
        QApplication::processEvents();
        ASSERT_EQ(view->trackWidth(), 600);
    }

    // For tests that edit the project directly instead of through the binding: it tells the view
    // and then lets layout and painting catch up.
    void changed()
    {
        view->projectDidChange();
        QApplication::processEvents();
    }

    // Mouse events as a user makes them: a press, moves with the button held, a release.
    // Moves are translations from the press in points; a block that moves meanwhile is followed.
    struct Gesture {
        QWidget* target;
        // Kept in global coordinates, so the translation stays right when the target itself moves
        // under the pointer.
        QPointF pressGlobal;

        // Works out the local point anew for each event. When a block has already followed by 30
        // points, a move of 60 reaches it only 30 points from where it was pressed, while the
        // global position still says 60. The event is delivered before this returns, so its effect
        // can be checked on the next line.
        void send(QEvent::Type type, QPointF translation, Qt::MouseButton button, Qt::MouseButtons buttons) const
        {
            const QPointF global = pressGlobal + translation;
            QMouseEvent event(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
        // A move names no button of its own; the held one appears only in the set of pressed
        // buttons.
        void move(double dx, double dy = 0) const { send(QEvent::MouseMove, {dx, dy}, Qt::NoButton, Qt::LeftButton); }
        void release(double dx, double dy = 0) const
        {
            // The set of pressed buttons is empty, since it describes the state after the release.
            send(QEvent::MouseButtonRelease, {dx, dy}, Qt::LeftButton, Qt::NoButton);
        }
    };
    // Takes the global point once, before the press can move anything, and returns the gesture to
    // go on with. The gesture holds a plain pointer, so the target has to live until the release.
    static Gesture press(QWidget* target, QPointF local)
    {
        Gesture gesture{target, target->mapToGlobal(local)};
        gesture.send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
        return gesture;
    }
    static void click(QWidget* target, QPointF local) { press(target, local).release(0); }

    // Half the width is clear of the edge zones: a 100-point block is pressed at 50, and its zones
    // are 7 points wide.
    static QPointF middle(QWidget* block) { return QPointF(block->width() / 2.0, block->height() / 2.0); }
};

// The block keeps the drag to itself until the release, which writes the project once. At 10
// points a second, 60 points move 10 … 20 s to 16 … 26 s.
TEST_F(TimelineWidget, DraggingABlockMiddleCommitsOnceAtTheRelease)
{
    build();
    ASSERT_EQ(view->zoomBlocks().size(), 1);
    Block* block = view->zoomBlocks().first();
    EXPECT_EQ(block->geometry().x(), 100);
    EXPECT_EQ(block->width(), 100);

    const Gesture drag = press(block, middle(block));
    drag.move(30);
    drag.move(60);
    EXPECT_NEAR(block->displayedRange().start, 16, 1e-9);
    EXPECT_NEAR(block->displayedRange().end, 26, 1e-9);
    EXPECT_EQ(block->geometry().x(), 160) << "the block follows the pointer";
    EXPECT_EQ(projectWrites, 0) << "nothing is written during the drag";
    EXPECT_EQ(project.zoomSegments[0].start, 10);

    drag.release(60);
    EXPECT_EQ(projectWrites, 1);
    EXPECT_NEAR(project.zoomSegments[0].start, 16, 1e-9);
    EXPECT_NEAR(project.zoomSegments[0].end, 26, 1e-9);
    EXPECT_EQ(zoomID, zoom) << "a commit selects the zoom";
    EXPECT_EQ(tab, Tab::background) << "a commit leaves the inspector's page";
    // With the drag over, the place comes from the written project, so staying at 160 shows that
    // the block did not jump back.
    EXPECT_FALSE(block->activeDrag());
    EXPECT_EQ(block->geometry().x(), 160);
}

// The points of a block's middle row, in the timeline's coordinates.
QList<QPoint> middleRow(const StudioTimelineView& view, const Block& block)
{
    QList<QPoint> row;
    for (int x = 0; x < block.width(); ++x)
        row.append(block.mapTo(&view, QPoint(x, block.height() / 2)));
    return row;
}

// A short element at the very end reaches past the track, up to 617 of 600 points. The 10 + 8
// points right of the track hold it, so it has to be painted there and has to take the mouse
// there.
TEST_F(TimelineWidget, ABlockAtTheTracksEndIsDrawnAndPressedWhole)
{
    project.zoomSegments = {{zoom, 59.9, 60, 2.0}};
    project.masks.first().start = 59;
    project.masks.first().end = 59.5;
    build();
    Block* end = view->zoomBlocks().first();
    Block* nearEnd = view->maskBlocks().first();
    // Both keep their 18-point minimum: 599 … 617 and 590 … 608 on a 600-point track.
    EXPECT_EQ(end->geometry().x(), 599);
    EXPECT_EQ(end->width(), 18);
    EXPECT_EQ(nearEnd->geometry().x(), 590);
    EXPECT_EQ(nearEnd->width(), 18);

    // Taken before the zoom is removed, because the block must not be used once the project no
    // longer has it.
    const QList<QPoint> row = middleRow(*view, *end);
    const QImage drawn = view->grab().toImage();
    project.zoomSegments.clear();
    changed();
    // The same view without the zoom; comparing the two pictures column by column finds any part
    // of the block that was cut off.
    const QImage bare = view->grab().toImage();
    const QColor purple = StatusColors::purple(StudioControlColors::colorSchemeOf(*view));
    for (const QPoint at : row) {
        // Reads the picture at widget coordinates, which holds while one point is one pixel.
        const QColor pixel = drawn.pixelColor(at);
        EXPECT_EQ(pixel.alpha(), 255) << at.x();
        EXPECT_NE(drawn.pixel(at), bare.pixel(at)) << "column " << at.x() - row.first().x() << " of the block";
        // Purple at 60 % over the track keeps more blue than green.
        EXPECT_GT(pixel.blue() - pixel.green(), (purple.blue() - purple.green()) / 3) << at.x();
    }

    // Its right edge zone, 3 … 8 points past the track's end, takes a real press and drags the end.
    QWindow* window = view->windowHandle();
    // This is x = 606 on the track, 6 points past its end and inside the 5.04-point edge zone that
    // starts at about 603. The press goes to the window rather than to the block, so it arrives
    // only if no parent cuts the block off.
    const QPoint edge = nearEnd->mapTo(view.get(), QPoint(nearEnd->width() - 2, nearEnd->height() / 2));
    QTest::mousePress(window, Qt::LeftButton, {}, edge);
    QTest::mouseMove(window, edge + QPoint(3, 0));
    EXPECT_EQ(nearEnd->activeDrag(), Block::DragKind::right);
    QTest::mouseRelease(window, Qt::LeftButton, {}, edge + QPoint(3, 0));
    EXPECT_EQ(projectWrites, 1);
    EXPECT_NEAR(project.masks.first().start, 59, 1e-9);
    // Three points are 0.3 s, so the end goes from 59.5 to 59.8 although the block is drawn wider
    // than its time.
    EXPECT_NEAR(project.masks.first().end, 59.8, 1e-9);
}

// Tells a tap from a drag by where the press lands: one point of movement in the middle is still a
// tap, two points in an edge zone already resize.
TEST_F(TimelineWidget, ShortMovesAreTapsExceptInTheEdgeZones)
{
    build();
    Block* block = view->zoomBlocks().first();

    // One point in the middle: a tap.
    press(block, middle(block)).release(1);
    // A tap writes nothing; it selects the zoom and opens its page.
    EXPECT_EQ(projectWrites, 0);
    EXPECT_EQ(zoomID, zoom);
    EXPECT_EQ(tab, Tab::zoom);

    // Two points in the right edge zone: a resize.
    tab = Tab::background;
    // This is x = 97 of 100, inside the right zone that starts at 93.
    const Gesture resize = press(block, QPointF(block->width() - 3, block->height() / 2.0));
    resize.move(1);
    resize.move(2);
    resize.release(2);
    EXPECT_EQ(projectWrites, 1);
    EXPECT_NEAR(project.zoomSegments[0].start, 10, 1e-9);
    // Two points are 0.2 s, and the start stays as it was.
    EXPECT_NEAR(project.zoomSegments[0].end, 20.2, 1e-9);
    // Had the gesture been taken for a tap, the page would be the zoom's again.
    EXPECT_EQ(tab, Tab::background);
}

// The text and the handle follow the drag while the project keeps its old trim until the release.
TEST_F(TimelineWidget, TrimHandleShowsTheRangeDuringTheDragAndWritesItAtTheRelease)
{
    build();
    QWidget* area = &view->trackArea();
    const QRectF handle = view->trimHandleRect(false);
    // At 0 the 10-point handle stands inside the track instead of centred on its edge, so its
    // whole width can be pressed.
    EXPECT_EQ(handle, QRectF(0, view->audioTrackRect().top() + 1, 10, 34));
    EXPECT_EQ(view->trimText(), QStringLiteral("Trim: 00:00 – 01:00"));

    // The press is at x = 5 and the drag ends at 155, yet the trim becomes 15 s: the distance
    // moved counts, not the pointer's place.
    const Gesture drag = press(area, handle.center());
    drag.move(75);
    drag.move(150);
    EXPECT_EQ(view->trimText(), QStringLiteral("Trim: 00:15 – 01:00"));
    EXPECT_EQ(view->trimHandleRect(false).center().x(), 150) << "the handle follows";
    EXPECT_EQ(projectWrites, 0);
    EXPECT_EQ(project.trimStart, 0);

    drag.release(150);
    EXPECT_EQ(projectWrites, 1);
    EXPECT_NEAR(project.trimStart, 15, 1e-9);
    EXPECT_EQ(view->trimText(), QStringLiteral("Trim: 00:15 – 01:00"));

    // The right handle dragged past the left one stops 0.3 s after it.
    const Gesture right = press(area, view->trimHandleRect(true).center());
    // A thousand points are 100 s, far past the left handle at 15 s, so the end stops at 15.3.
    right.move(-1000);
    right.release(-1000);
    EXPECT_NEAR(project.trimEnd, 15.3, 1e-9);
}

TEST_F(TimelineWidget, OnlyTheRulerSeeks)
{
    // Selected before the view is built, so that a click which cleared the selection would show.
    maskID = mask;
    build();
    QWidget* area = &view->trackArea();
    const Gesture scrub = press(area, QPointF(300, 5));
    EXPECT_EQ(seeks, QList<double>{30}) << "the press itself seeks";
    // Goes to x = −100 and y = 35, out of the ruler on two sides; the scrub goes on and the time
    // is held at 0.
    scrub.move(-400, 30);
    scrub.release(-400, 30);
    EXPECT_EQ(seeks, (QList<double>{30, 0})) << "every move seeks, clamped to the recording; the release does not";

    seeks.clear();
    // The height of the zoom track. At x = 400 it is empty, as the zoom ends at 200.
    const double zoomMiddle = view->zoomBlocks().first()->geometry().center().y();
    click(area, QPointF(400, zoomMiddle));                                        // an empty stretch of a track
    click(area, QPointF(300, view->audioTrackRect().center().y()));               // the waveforms
    EXPECT_TRUE(seeks.isEmpty());
    EXPECT_EQ(maskID, mask) << "no deselection";
    EXPECT_EQ(projectWrites, 0);
}

TEST_F(TimelineWidget, BlockTapsSelectSwitchAndSeekByTrack)
{
    build();
    ASSERT_EQ(view->captionBlocks().size(), 1);
    // A caption has no selection of its own, so its tap opens the page and seeks to its start at
    // 42 s without marking the block.
    click(view->captionBlocks().first(), middle(view->captionBlocks().first()));
    EXPECT_EQ(tab, Tab::captions);
    EXPECT_EQ(seeks, QList<double>{42});
    EXPECT_FALSE(zoomID);
    EXPECT_FALSE(maskID);
    EXPECT_FALSE(view->captionBlocks().first()->element().isSelected);

    click(view->maskBlocks().first(), middle(view->maskBlocks().first()));
    EXPECT_EQ(tab, Tab::masks);
    EXPECT_EQ(maskID, mask);
    // The block learns of its selection only through the binding's notice, so this checks the way
    // back as well.
    EXPECT_TRUE(view->maskBlocks().first()->element().isSelected);
    EXPECT_EQ(projectWrites, 0);
}

// A mask without a label shows the name of its kind, one with a label shows that label, and the
// colour follows the kind.
TEST_F(TimelineWidget, BlocksShowTheirElementsLabelAndColour)
{
    VideoMaskSegment spotlight;
    spotlight.id = QUuid::createUuid();
    spotlight.kind = VideoMaskSegment::Kind::spotlight;
    spotlight.label = QStringLiteral("Face");
    spotlight.start = 1;
    spotlight.end = 3;
    project.masks.append(spotlight);
    build();
    const ColorScheme scheme = StudioControlColors::colorSchemeOf(*view);
    EXPECT_EQ(view->zoomBlocks()[0]->element().label, QStringLiteral("2.0×"));
    EXPECT_EQ(view->zoomBlocks()[0]->element().color, StatusColors::purple(scheme));
    EXPECT_EQ(view->maskBlocks()[0]->element().label, QStringLiteral("Solid"));
    EXPECT_EQ(view->maskBlocks()[0]->element().color, StatusColors::orange(scheme));
    EXPECT_EQ(view->maskBlocks()[1]->element().label, QStringLiteral("Face"));
    EXPECT_EQ(view->maskBlocks()[1]->element().color, StatusColors::indigo(scheme));
    EXPECT_EQ(view->captionBlocks()[0]->element().label, QStringLiteral("Hello there"));

    // Changing the language has to relabel the blocks without any notice about the project.
    views.l10n.setLanguage(AppLanguage::vietnamese);
    EXPECT_EQ(view->maskBlocks()[0]->element().label, QStringLiteral("Đơn sắc"));
    const QString trim = views.l10n.localized(QStringLiteral("Trim: %@ – %@"));
    // Makes sure a translation exists; otherwise the check after it would pass with the English
    // text too.
    EXPECT_NE(trim, QStringLiteral("Trim: %@ – %@"));
    EXPECT_EQ(view->trimText(), formatText(trim, {QStringLiteral("00:00"), QStringLiteral("01:00")}));
}

// Removes the mask in the middle of its own drag. The commit must not bring it back or select an
// id the project no longer holds.
TEST_F(TimelineWidget, ACommitOfAnElementDeletedMeanwhileWritesNothing)
{
    build();
    Block* block = view->maskBlocks().first();
    // Turns null if the block is destroyed, so the test never sends the release to a dead widget.
    QPointer<Block> alive(block);
    const Gesture drag = press(block, middle(block));
    drag.move(40);
    project.masks.clear();
    view->projectDidChange();
    // The block is on its way out but still gets the release it was pressed for.
    ASSERT_TRUE(alive);
    drag.release(40);
    EXPECT_EQ(projectWrites, 0);
    EXPECT_FALSE(maskID);
    EXPECT_TRUE(view->maskBlocks().isEmpty());
}

TEST_F(TimelineWidget, TheCaptionTrackExistsOnlyWithCaptions)
{
    build();
    EXPECT_TRUE(view->showsCaptionTrack());
    // The caption track makes up 24 of these 132 points, and the area shrinks to 108 without it.
    EXPECT_EQ(view->trackArea().height(), 132);
    project.captions.clear();
    changed();
    EXPECT_FALSE(view->showsCaptionTrack());
    EXPECT_EQ(view->trackArea().height(), 108);
    EXPECT_TRUE(view->captionBlocks().isEmpty());
    // The label may still exist as a hidden widget, so the check asks for a visible one.
    const QList<QLabel*> labels = view->findChildren<QLabel*>();
    EXPECT_FALSE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->isVisible() && label->text() == QStringLiteral("Captions");
    }));
}

// Counts the paints a widget gets, drawn or copied.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the widget, which paints as usual.
        return false;
    }
};

TEST_F(TimelineWidget, PlaybackMovesOnlyTheNeedle)
{
    build();
    // The first drawing must be over before the count is taken, or it would be put down to
    // playback.
    ASSERT_TRUE(waitUntil([&] { return view->contentDrawCount() > 0; }));
    QApplication::processEvents();
    const int drawn = view->contentDrawCount();
    PaintCounter areaPaints;
    view->trackArea().installEventFilter(&areaPaints);

    // One second of playback at 30 frames a second.
    for (int frame = 1; frame <= 30; ++frame) {
        // Events are handled after each step, since several updates in a row would be merged into
        // one paint.
        clock.setSeconds(frame / 30.0);
        QApplication::processEvents();
    }
    EXPECT_EQ(view->needle().x(), std::lround(playheadNeedleX(1, 60, 0, 1, 600))) << "the needle moved";
    EXPECT_GT(areaPaints.paints, 0) << "the tracks under the needle were shown again";
    EXPECT_EQ(view->contentDrawCount(), drawn) << "but only copied from their image";
}

TEST(TimelineInEditor, TheEditorFillsTheWaveformsAfterTheLoad)
{
    QTemporaryDir dir;
    ManualPurgeScheduler time;
    const QString path = MovieFixtures::make(dir.filePath(QStringLiteral("tone.mov")), 2, 160, 90);
    VideoStudioEditorView editor(QUrl::fromLocalFile(path), time);
    // The waveforms arrive through the event loop, so connecting after the constructor does not
    // miss the signal, and they are still empty on the next line.
    QSignalSpy filled(&editor.document(), &VideoEditDocument::waveformsChanged);
    EXPECT_TRUE(editor.document().systemWaveform().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return filled.count() == 1; }, 20000));
    EXPECT_EQ(editor.document().systemWaveform().size(), VideoStudioEditorView::waveformBucketCount);
    EXPECT_TRUE(editor.document().micWaveform().isEmpty()) << "the fixture has one sound track";
    EXPECT_EQ(editor.timeline().parentWidget(), &editor);
    EXPECT_EQ(editor.timeline().trimText(), QStringLiteral("Trim: 00:00 – 00:02"));
}

} // namespace

} // namespace StudioTimelineViewTestFile
