// The inspector's segment bindings (found by id at each read and write) and
// placement presets on a plain project, and the zoom and masks tabs over a real
// editor view: slider ranges, readouts, the focus rows, deletes, the hints and
// the mask list.
#include "screenshot/capture/WallpaperLibrary.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioToggleRow.h"
#include "video/editor/InspectorRows.h"
#include "video/editor/InspectorSegmentPages.h"
#include "video/editor/SegmentFieldBinding.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/editor/VideoStudioEditorView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPromise>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace InspectorSegmentPagesTestFile {

namespace {

using Kind = VideoMaskSegment::Kind;
using Tab = VideoEditSelection::InspectorTab;

ZoomSegment zoom(double start, double end, double scale = 1.8)
{
    // Fields not set here keep the defaults of ZoomSegment. The fresh id matters because bindings
    // and the selection find a segment by it.
    ZoomSegment z;
    z.id = QUuid::createUuid();
    z.start = start;
    z.end = end;
    z.scale = scale;
    return z;
}

VideoMaskSegment mask(double start, double end, QString label = {}, Kind kind = Kind::blur)
{
    VideoMaskSegment m = VideoEditActions::newMask(kind, start, end);
    m.id = QUuid::createUuid();
    // The label is overwritten even when none is passed, so such a mask has an empty one. The mask
    // list test relies on this to see the kind's name shown instead.
    m.label = std::move(label);
    return m;
}

// A project held by the test, counting its writes.
struct HeldProject {
    VideoEditProject project{30};
    int writes = 0;
    ProjectBinding binding()
    {
        // Both functions capture this, so the HeldProject must stay in place for as long as a
        // binding made from it is used. The spelled-out return type makes the reader hand out the
        // held project itself and not a copy. The counter rises with every write, even one that
        // changes nothing.
        return {[this]() -> const VideoEditProject& { return project; },
                [this](const VideoEditProject& p) {
                    project = p;
                    ++writes;
                }};
    }
};

} // namespace

TEST(SegmentFieldBinding, ABindingWhoseElementIsGoneReadsItsFallbackAndWritesNothing)
{
    HeldProject held;
    const ZoomSegment z = zoom(1, 4, 2.0);
    // The other segment stands first, so a binding that simply took the first element would fail
    // here.
    held.project.zoomSegments = {zoom(0, 1), z};
    // The last argument is the fallback, fixed when the binding is built. The later write of 2.5
    // does not alter it, which is why reading after the removal gives 2.0 again.
    const auto scale = segmentFieldBinding(held.binding(), z.id, &ZoomSegment::scale, z.scale);
    scale.set(2.5);
    EXPECT_EQ(held.writes, 1);
    EXPECT_EQ(held.project.zoomSegments[1].scale, 2.5);
    EXPECT_EQ(scale.get(), 2.5);

    held.project.zoomSegments.removeAt(1);
    const VideoEditProject before = held.project;
    EXPECT_EQ(scale.get(), 2.0) << "the value the binding was built with";
    scale.set(2.9);
    // The count is still 1: for a missing id the binding does not call the project's writer,
    // rather than writing the same project back.
    EXPECT_EQ(held.writes, 1);
    EXPECT_EQ(held.project, before);
}

TEST(SegmentFieldBinding, WritesFollowTheIdWhenTheArrayIsReordered)
{
    HeldProject held;
    const VideoMaskSegment a = mask(0, 2), b = mask(3, 5), c = mask(6, 8);
    held.project.masks = {a, b, c};
    const auto width = segmentFieldBinding(held.binding(), b.id, &VideoMaskSegment::width, b.width);
    const auto kind = segmentFieldBinding(held.binding(), b.id, &VideoMaskSegment::kind, b.kind);
    std::reverse(held.project.masks.begin(), held.project.masks.end());
    // The order is now new, c, b, a, so b has moved from index 1 to index 2. A binding that
    // remembered its index would have changed c.
    held.project.masks.prepend(mask(9, 10));
    width.set(0.61);
    kind.set(Kind::solid);
    EXPECT_EQ(held.writes, 2);
    for (const VideoMaskSegment& m : held.project.masks) {
        // Comparing two truth values checks both directions: b must have the new width, and no
        // other mask may have it. Exact comparison works because the number is stored without
        // arithmetic.
        EXPECT_EQ(m.width == 0.61, m.id == b.id);
        EXPECT_EQ(m.kind == Kind::solid, m.id == b.id);
    }
    EXPECT_EQ(width.get(), 0.61);
}

TEST(SegmentFieldBinding, TogglingFollowPointerWritesOnce)
{
    HeldProject held;
    const ZoomSegment z = zoom(1, 4);
    held.project.zoomSegments = {z};
    const auto follow = segmentFieldBinding(held.binding(), z.id, &ZoomSegment::followPointer, z.followPointer);
    // The new value is the negation of the one read through the same binding. A new segment starts
    // with the flag off, so one toggle must leave it on.
    follow.set(!follow.get());
    EXPECT_EQ(held.writes, 1);
    EXPECT_TRUE(held.project.zoomSegments[0].followPointer);
}

TEST(SegmentFieldBinding, APresetSetsTheRectangleInFourWritesAndKeepsTheRest)
{
    HeldProject held;
    VideoMaskSegment m = mask(2, 5.5, QStringLiteral("Email"), Kind::pixelate);
    m.x = 0.3, m.y = 0.35, m.width = 0.36, m.height = 0.14, m.intensity = 0.72, m.cornerRadius = 8;
    held.project.masks = {mask(0, 1), m};
    QList<VideoMaskSegment> steps;
    ProjectBinding binding = held.binding();
    // The original writer is copied out before it is replaced. The wrapper would otherwise call
    // itself through the binding without end. It performs the write first and then keeps the mask
    // as it stood after that step.
    const auto write = binding.write;
    binding.write = [&](const VideoEditProject& p) {
        write(p);
        steps.append(p.masks[1]);
    };
    applyMaskPlacement(binding, m.id, MaskPlacements::topBar);
    // This one is fatal, since the lines below index into steps, which would be out of range after
    // fewer writes.
    ASSERT_EQ(held.writes, 4);
    // x first, then y, width and height, each its own edit.
    EXPECT_EQ((QList<double>{steps[0].x, steps[0].y}), (QList<double>{0.02, 0.35}));
    // After the third write the width is already the preset's 0.96 while the height is still the
    // old 0.14; 0.12 arrives with the fourth.
    EXPECT_EQ((QList<double>{steps[2].width, steps[2].height}), (QList<double>{0.96, 0.14}));
    // Starting from the original mask makes the comparison cover the label, times, kind, intensity
    // and corner radius too, which a preset must leave alone.
    VideoMaskSegment expected = m;
    expected.x = 0.02, expected.y = 0.02, expected.width = 0.96, expected.height = 0.12;
    EXPECT_EQ(held.project.masks[1], expected);

    const VideoEditProject before = held.project;
    // An id that no mask has makes all four field writes do nothing, so neither the count nor the
    // project moves.
    applyMaskPlacement(binding, QUuid::createUuid(), MaskPlacements::center);
    EXPECT_EQ(held.writes, 4);
    EXPECT_EQ(held.project, before);
}

TEST(SegmentTimeRanges, StartAndEndKeepAQuarterSecondApartInsideTheTimeline)
{
    // Start may go up to End less 0.25, but its limit is at least 0.05: an End of 0.1 would give
    // -0.15 and yields 0.05. End may go down to Start plus 0.25, but its limit stays 0.05 below
    // the duration: a Start of 29.9 would give 30.15 and yields 29.95.
    const struct {
        double start, end, duration;
        double startMax, endMin, endMax;
    } cases[] = {
        {0, 0.3, 0.2, 0.05, 0.25, 0.5},   // the duration is floored at 0.5
        {2, 10, 30, 9.75, 2.25, 30},      // a segment ending at 10 s of 30 s
        {29.9, 30, 30, 29.75, 29.95, 30}, // one starting at 29.9 s
        {0, 0.1, 30, 0.05, 0.25, 30},     // startMax never below 0.05
    };
    for (const auto& c : cases) {
        const auto ranges = InspectorSegmentPages::timeRanges(c.start, c.end, c.duration);
        // The trace adds the row's values to a failure, as the line number is the same for all
        // rows.
        SCOPED_TRACE(testing::Message() << c.start << "–" << c.end << " of " << c.duration);
        EXPECT_DOUBLE_EQ(ranges.start.minimum, 0);
        EXPECT_NEAR(ranges.start.maximum, c.startMax, 1e-9);
        EXPECT_NEAR(ranges.end.minimum, c.endMin, 1e-9);
        EXPECT_DOUBLE_EQ(ranges.end.maximum, c.endMax);
    }
}

namespace {

// Fixture for the zoom and masks tabs. It builds a pane of its own over the editor's parts, and
// the helpers search that pane, not the inspector inside the editor. The order of the members
// matters: the editor's initialiser uses dir and time, and the pane, declared last, is destroyed
// before the editor, library and theme it was built with.
class SegmentPages : public ::testing::Test {
protected:
    ViewServices views;
    QTemporaryDir dir;
    ManualPurgeScheduler time;
    // No movie: the editor loads the placeholder duration (1 s), no metadata, the default project.
    VideoStudioEditorView editor{QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.mov"))), time};
    WallpaperLibrary library{{dir.path()}};
    std::unique_ptr<StudioInspectorPane> pane;

    void SetUp() override
    {
        // Loading ends even though the movie does not exist, and the pane is built only after
        // that, so it starts from a loaded document.
        ASSERT_TRUE(waitUntil([&] { return editor.document().isLoaded(); }, 20000));
        pane = std::make_unique<StudioInspectorPane>(editor.parts(), library, ToolTheme::recordScreen(), views.theme);
        pane->resize(StudioInspectorPane::paneWidth, 1400);
    }
    // Applies a change to a copy and sets it back in one call, so that several fields or lists
    // change as one step of the document.
    void edit(const std::function<void(VideoEditProject&)>& change)
    {
        VideoEditProject project = editor.document().project();
        change(project);
        editor.document().setProject(project);
    }
    template <typename T>
    T* control(const char* name) const
    {
        // Looked up anew on each call, because the page's widgets change with the tab and the
        // selection. Null is a meaningful answer here: tests use it to show that a row or card is
        // absent.
        return pane->page()->findChild<T*>(QLatin1String(name));
    }
    InspectorSliderRow* slider(const char* name) const { return control<InspectorSliderRow>(name); }
    // The slider is used without a null check, so the named row must be on the current page.
    QString readout(const char* name) const { return slider(name)->readoutLabel()->text(); }
    QStringList buttonTitles() const
    {
        QStringList titles;
        for (const StudioButton* button : pane->page()->findChildren<StudioButton*>())
            titles.append(button->title());
        return titles;
    }
    QLabel* hint() const { return control<QLabel>("segment.hint"); }
};

} // namespace

TEST_F(SegmentPages, TheZoomCardBindsTheSelectedSegmentAndFollowPointerHidesTheFocusRows)
{
    editor.selection().setInspectorTab(Tab::zoom);
    EXPECT_EQ(buttonTitles(), QStringList{QStringLiteral("+ Add Zoom")}) << "no clicks: no Auto-Zoom";
    ASSERT_TRUE(hint());
    EXPECT_EQ(hint()->text(), QStringLiteral("Select a purple Zoom segment on the timeline or click + Add Zoom."));

    ZoomSegment z = zoom(0, 0.3, 1.8);
    z.focusX = 0.5;
    // The segment under test goes second, behind another one, so the checks on index 1 also show
    // that the card edits the selected segment and not the first.
    edit([&](VideoEditProject& p) { p.zoomSegments = {zoom(0.5, 0.9), z}; });
    editor.selection().setSelectedZoomID(z.id);
    ASSERT_TRUE(control<StudioCard>("zoom.card"));
    EXPECT_FALSE(hint());
    EXPECT_EQ(readout("zoom.scale"), QStringLiteral("1.8×"));
    EXPECT_EQ(readout("zoom.focusX"), QStringLiteral("0.50"));
    EXPECT_EQ(readout("zoom.start"), QStringLiteral("0.0s"));
    // The editor's 1 s timeline: Start 0–0.05, End 0.25–1.
    EXPECT_NEAR(slider("zoom.start")->range().maximum, 0.05, 1e-9);
    // Start is 0, so End may not go below 0.25; likewise the limit of Start above is 0.3 less
    // 0.25.
    EXPECT_NEAR(slider("zoom.end")->range().minimum, 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(slider("zoom.end")->range().maximum, 1.0);

    // Moving End moves the range of Start, without a rebuild.
    const int builds = pane->buildCount();
    QSignalSpy changes(&editor.document(), &VideoEditDocument::projectChanged);
    // position turns seconds into the slider's whole-number value. Times read back carry that
    // rounding, hence the tolerance of a thousandth.
    slider("zoom.end")->slider()->setValue(slider("zoom.end")->scale().position(0.9));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_NEAR(editor.document().project().zoomSegments[1].end, 0.9, 1e-3);
    // End now stands at 0.9, and 0.9 less 0.25 leaves 0.65 for Start.
    EXPECT_NEAR(slider("zoom.start")->range().maximum, 0.65, 1e-3);
    // Both thumbs stand on one scale of the whole recording: End, later, is right of Start.
    EXPECT_GT(slider("zoom.end")->slider()->value(), slider("zoom.start")->slider()->value());
    EXPECT_EQ(slider("zoom.end")->slider()->value(), slider("zoom.end")->scale().position(0.9));
    // Dragged past its range, Start stays at the range's end.
    slider("zoom.start")->slider()->setValue(slider("zoom.start")->scale().position(0.95));
    EXPECT_NEAR(editor.document().project().zoomSegments[1].start, 0.65, 1e-3);
    // The thumb must return as well as the stored time; it was set to 0.95 and has to show the
    // 0.65 that was kept.
    EXPECT_EQ(slider("zoom.start")->slider()->value(), slider("zoom.start")->scale().position(0.65));
    // An End just after Start: on ranges of their own its thumb would sit left of Start's.
    slider("zoom.end")->slider()->setValue(slider("zoom.end")->scale().position(0.95));
    // With End at 0.95 the limit of Start is 0.70, so 0.6 is accepted. End must move first: at
    // 0.85 or later it leaves room for this Start.
    slider("zoom.start")->slider()->setValue(slider("zoom.start")->scale().position(0.6));
    // 0.7 lies below the new minimum of 0.6 plus 0.25, so End stops at 0.85.
    slider("zoom.end")->slider()->setValue(slider("zoom.end")->scale().position(0.7));
    ASSERT_NEAR(editor.document().project().zoomSegments[1].end, 0.85, 1e-3) << "End keeps 0.25 s after Start";
    EXPECT_GT(slider("zoom.end")->slider()->value(), slider("zoom.start")->slider()->value());
    // The moves above are not counted one by one; this is the baseline for the single edit
    // expected from the toggle.
    const int settled = changes.count();
    // No slider move may rebuild the page, since that would replace the very slider being dragged.
    EXPECT_EQ(pane->buildCount(), builds);

    control<StudioToggleRow>("zoom.followPointer")->toggle()->click();
    EXPECT_EQ(changes.count(), settled + 1);
    EXPECT_TRUE(editor.document().project().zoomSegments[1].followPointer);
    // findChild also finds hidden widgets, so null means that the rows are gone from the page, not
    // just invisible.
    EXPECT_FALSE(slider("zoom.focusX"));
    EXPECT_FALSE(slider("zoom.focusY"));
    // Removing the rows leaves the stored focus as it was, which is why 0.50 is back after the
    // second toggle.
    EXPECT_EQ(editor.document().project().zoomSegments[1].focusX, 0.5);
    control<StudioToggleRow>("zoom.followPointer")->toggle()->click();
    ASSERT_TRUE(slider("zoom.focusX"));
    EXPECT_EQ(readout("zoom.focusX"), QStringLiteral("0.50"));
}

TEST_F(SegmentPages, DeletingTheSelectedSegmentSelectsTheFirstAndTheLastLeavesTheHint)
{
    const ZoomSegment a = zoom(0, 0.2), b = zoom(0.3, 0.5), c = zoom(0.6, 0.9);
    const VideoMaskSegment m1 = mask(0, 0.4), m2 = mask(0.5, 0.9);
    edit([&](VideoEditProject& p) {
        p.zoomSegments = {a, b, c};
        p.masks = {m1, m2};
    });
    editor.selection().setInspectorTab(Tab::zoom);
    // The last of three is selected, so that afterwards the first segment and the nearest
    // remaining one are different and the rule can be told apart.
    editor.selection().setSelectedZoomID(c.id);
    QSignalSpy changes(&editor.document(), &VideoEditDocument::projectChanged);
    EXPECT_EQ(control<StudioButton>("zoom.delete")->role(), StudioButton::Role::destructive);
    control<StudioButton>("zoom.delete")->click();
    // Deleting is one edit of the project; the change of selection that goes with it adds none.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(editor.document().project().zoomSegments, (QList<ZoomSegment>{a, b}));
    EXPECT_EQ(editor.selection().selectedZoomID(), a.id) << "the first, not the neighbour";

    editor.selection().setInspectorTab(Tab::masks);
    editor.selection().setSelectedMaskID(m2.id);
    EXPECT_EQ(control<StudioButton>("mask.delete")->role(), StudioButton::Role::destructive);
    control<StudioButton>("mask.delete")->click();
    EXPECT_EQ(editor.selection().selectedMaskID(), m1.id);
    // No new selection is made here: deleting m2 selected m1, so the button, looked up again, now
    // removes m1 and empties the list.
    control<StudioButton>("mask.delete")->click();
    EXPECT_TRUE(editor.document().project().masks.isEmpty());
    EXPECT_EQ(editor.selection().selectedMaskID(), std::nullopt);
    ASSERT_TRUE(hint());
    EXPECT_FALSE(control<StudioCard>("masks.list")) << "no masks, no list";
}

TEST_F(SegmentPages, TheMasksTabListsEveryMaskAndEditsTheSelectedOne)
{
    VideoMaskSegment named = mask(2, 5.5, QStringLiteral("Inbox"), Kind::pixelate);
    named.intensity = 0.72;
    named.width = 0.04;
    const VideoMaskSegment unnamed = mask(0.5, 1, {}, Kind::spotlight);
    // The first mask starts at 2 s and the second at 0.5 s, so the rows checked below show that
    // the list keeps the project's order and does not sort by time.
    edit([&](VideoEditProject& p) { p.masks = {named, unnamed, mask(6, 7)}; });
    editor.selection().setInspectorTab(Tab::masks);

    // None selected: the hint and the list.
    ASSERT_TRUE(hint());
    auto* list = control<StudioCard>("masks.list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), QStringLiteral("All Masks (3)"));
    // Each mask has one button in the card, so the number of buttons is the number of rows.
    const QList<QAbstractButton*> rows = list->findChildren<QAbstractButton*>();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->accessibleName(), QStringLiteral("Inbox"));
    EXPECT_EQ(rows[0]->accessibleDescription(), QStringLiteral("2.0s – 5.5s"));
    EXPECT_EQ(rows[1]->accessibleName(), QStringLiteral("Spotlight"));
    EXPECT_EQ(buttonTitles().mid(0, 3), (QStringList{"+ Add Blur", "+ Add Spotlight", "Auto-Blur PII"}));

    rows[0]->click();
    EXPECT_EQ(editor.selection().selectedMaskID(), named.id);
    ASSERT_TRUE(control<StudioCard>("mask.card"));
    // Fractions are shown as whole percentages: 0.72 reads 72% and the width of 0.04 reads 4%.
    EXPECT_EQ(readout("mask.intensity"), QStringLiteral("72%"));
    EXPECT_EQ(readout("mask.width"), QStringLiteral("4%"));
    EXPECT_EQ(readout("mask.start"), QStringLiteral("2.0s"));
    EXPECT_EQ(control<QComboBox>("mask.kind")->currentText(), QStringLiteral("Pixelate"));

    QSignalSpy changes(&editor.document(), &VideoEditDocument::projectChanged);
    // The box stands on Pixelate, so index 2 is a real change; setting the current index again
    // would emit no signal and write nothing.
    control<QComboBox>("mask.kind")->setCurrentIndex(2);
    EXPECT_EQ(editor.document().project().masks[0].kind, Kind::solid);
    EXPECT_EQ(changes.count(), 1);
    // A preset button: four edits; the list row keeps its times.
    const QList<StudioButton*> presets = control<QWidget>("mask.presets")->findChildren<StudioButton*>();
    ASSERT_EQ(presets.size(), 3);
    EXPECT_EQ(presets[2]->title(), QStringLiteral("Left Panel"));
    presets[2]->click();
    // One edit from the kind and four from the preset, for x, y, width and height.
    EXPECT_EQ(changes.count(), 5);
    const VideoMaskSegment& placed = editor.document().project().masks[0];
    EXPECT_EQ((QList<double>{placed.x, placed.y, placed.width, placed.height}), (QList<double>{0.02, 0.08, 0.24, 0.84}));
    // The row follows an edit made by another control: the new x of 0.02 reads 2%.
    EXPECT_EQ(readout("mask.x"), QStringLiteral("2%"));
}

TEST_F(SegmentPages, WhileAScanRunsOnlyTheScanButtonWaits)
{
    // The test holds the promise, so the scan lasts until finish is called and the state in
    // between can be examined.
    QPromise<QList<VideoMaskSegment>> scan;
    VideoEditActions::ActionServices services;
    services.scanFrame = [&](const QString&, double, double) { return scan.future(); };
    // Set before the button is clicked, so that the click takes the test's future instead of
    // starting another scan.
    editor.actions().setActionServices(services);
    editor.selection().setInspectorTab(Tab::masks);
    scan.start();
    control<StudioButton>("masks.autoBlur")->click();
    // Checked without waiting: the click itself must mark the scan as running, before any event is
    // handled.
    ASSERT_TRUE(editor.actions().isScanningPII());
    EXPECT_EQ(control<StudioButton>("masks.autoBlur")->title(), QStringLiteral("Scanning…"));
    EXPECT_FALSE(control<StudioButton>("masks.autoBlur")->isEnabled());
    // The project has no masks yet, so the one found below can only come from this click. It must
    // also become the selected mask while the scan is still open.
    control<StudioButton>("masks.addBlur")->click();
    ASSERT_EQ(editor.document().project().masks.size(), 1) << "adding stays usable during a scan";
    EXPECT_EQ(editor.document().project().masks[0].kind, Kind::blur);
    EXPECT_EQ(editor.selection().selectedMaskID(), editor.document().project().masks[0].id);

    // An empty result lets the scan end without adding masks; it is finish that completes the
    // future.
    scan.addResult(QList<VideoMaskSegment>{});
    scan.finish();
    // Unlike the start, the end is awaited, since the result may reach the editor only through the
    // event loop.
    ASSERT_TRUE(waitUntil([&] { return !editor.actions().isScanningPII(); }));
    EXPECT_EQ(control<StudioButton>("masks.autoBlur")->title(), QStringLiteral("Auto-Blur PII"));
    EXPECT_TRUE(control<StudioButton>("masks.autoBlur")->isEnabled());
}

} // namespace InspectorSegmentPagesTestFile
