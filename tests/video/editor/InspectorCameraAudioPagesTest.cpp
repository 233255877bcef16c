// The inspector's pointer-and-camera and audio-and-speed tabs over a real
// editor view whose recording sidecar the test writes: the cursor warning,
// dependent rows, count titles, the camera notes, the speed chips, the volume
// readouts and the music track chosen through a scripted chooser.
#include "screenshot/capture/WallpaperLibrary.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/pages/OpenFilePicker.h"
#include "video/editor/InspectorCameraAudioPages.h"
#include "video/editor/InspectorRows.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/editor/VideoStudioEditorView.h"
#include "video/engine/SelfieSegmentationModel.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace InspectorCameraAudioPagesTestFile {

namespace {

using Tab = VideoEditSelection::InspectorTab;
using Mode = CameraOverlayStyle::BackgroundMode;

// Answers the chooser with the next queued file, or as a cancel.
class QueuedPicker final : public OpenFilePicker {
public:
    // Taken from the front, one per call. An empty queue answers with nothing, as does a queued
    // nullopt, so a test that wants a cancel leaves this alone.
    QList<std::optional<QUrl>> answers;
    // Filled on cancelled calls too, which lets a test tell a cancelled chooser from a button that
    // never opened one.
    QList<QList<ContentType>> asked;
    std::optional<QUrl> chooseFile(QWidget*, const QList<ContentType>& types) override
    {
        asked.append(types);
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};

// Members are destroyed in reverse order, so the pane goes before the editor whose parts it uses,
// and both go before the library, the scheduler and the theme they were built with. Keep new
// members that the editor or pane refers to above them.
class CameraAudioPages : public ::testing::Test {
protected:
    ViewServices views;
    QTemporaryDir dir;
    ManualPurgeScheduler time;
    WallpaperLibrary library{{dir.path()}};
    std::unique_ptr<VideoStudioEditorView> editor;
    std::unique_ptr<StudioInspectorPane> pane;
    std::shared_ptr<QueuedPicker> picker = std::make_shared<QueuedPicker>();
    // Read through the lambda that open() passes to the pages, so it stands in for the model
    // files. Set it before open() to have a page built with the new answer.
    bool modelsInstalled = false;

    // An editor for a recording without a movie, with the sidecar given and a camera file or not.
    void open(const std::optional<RecordingMetadata>& metadata, bool cameraFile = false)
    {
        // A test may open several editors in turn. The pane is built from the old editor's parts,
        // so it has to go first.
        pane.reset();
        editor.reset();
        // This path is never created as a file; it only gives the sidecar its place. What an
        // earlier open() in the same test wrote beside it stays in the folder, so passing no
        // metadata does not remove a sidecar saved before.
        const QString movie = dir.filePath(QStringLiteral("Take.mov"));
        if (metadata) {
            ASSERT_TRUE(metadata->save(movie));
        }
        if (cameraFile) {
            // An empty file is enough for the page to stop saying that there is no camera track;
            // nothing here decodes it.
            QFile camera(dir.filePath(QStringLiteral("Take-camera.mov")));
            ASSERT_TRUE(camera.open(QIODevice::WriteOnly));
        }
        editor = std::make_unique<VideoStudioEditorView>(QUrl::fromLocalFile(movie), time);
        // Loading finishes through the event loop. The pane is built after it, so the pages start
        // from the loaded project and the tests' edits are not overtaken by the load.
        ASSERT_TRUE(waitUntil([&] { return editor->document().isLoaded(); }, 20000));
        pane = std::make_unique<StudioInspectorPane>(editor->parts(), library, ToolTheme::recordScreen(), views.theme);
        pane->resize(StudioInspectorPane::paneWidth, 1400);
        const InspectorCameraAudioPages::Services services{[this] { return modelsInstalled; }, picker};
        // Both builders are in place before a test selects one of these tabs, so the pages it
        // looks at use the scripted chooser and the test's answer about the models.
        pane->setPageBuilder(Tab::pointerCamera, InspectorCameraAudioPages::pointerCameraPage(services));
        pane->setPageBuilder(Tab::audioSpeed, InspectorCameraAudioPages::audioSpeedPage(services));
    }
    // Changes a copy and hands it back whole, so several fields changed together reach the page as
    // one write.
    void edit(const std::function<void(VideoEditProject&)>& change)
    {
        VideoEditProject project = editor->document().project();
        change(project);
        editor->document().setProject(project);
    }
    // Searches the current page anew at each call and gives null when the name is not there. The
    // tests rely on that null for rows that are absent rather than hidden, and on the fresh search
    // after a change that adds or removes rows.
    template <typename T>
    T* control(const char* name) const
    {
        return pane->page()->findChild<T*>(QLatin1String(name));
    }
    // A row of the page by its control's name: the labelled row around a picker.
    QWidget* row(const char* name) const
    {
        // A picker carries the name itself while the dimming applies to the labelled row two
        // parents up. Other controls are named on the row, so they are returned as they are.
        if (auto* picker = control<QComboBox>(name))
            return picker->parentWidget()->parentWidget();
        return control<QWidget>(name);
    }
    // Gives the rows' states in the order of the names, and along the way checks that the drawing
    // agrees with the state: opacity 1.0 when enabled, 0.45 when not. A missing row fails the test
    // and cuts the list short, so the caller's comparison fails as well instead of a null being
    // used.
    QList<bool> enabled(std::initializer_list<const char*> names) const
    {
        QList<bool> states;
        for (const char* name : names) {
            QWidget* w = row(name);
            EXPECT_TRUE(w) << name;
            if (!w)
                return states;
            states.append(w->isEnabled());
            EXPECT_DOUBLE_EQ(InspectorRows::drawnOpacity(w), w->isEnabled() ? 1.0 : 0.45) << name;
        }
        return states;
    }
    // The pane is never put on screen, so isVisible() would be false for everything in it.
    // isHidden() asks about the widget's own flag instead; a control that is not on the page
    // counts as not shown.
    bool shown(const char* name) const
    {
        QWidget* w = control<QWidget>(name);
        return w && !w->isHidden();
    }
    // The row must be on the page. Tests of rows that come and go check for the row with control()
    // instead.
    QString readout(const char* name) const { return control<InspectorSliderRow>(name)->readoutLabel()->text(); }
};

} // namespace

// Goes through both kinds of recording with the vector cursor off, on and off again. Of the six
// states just one shows the warning: cursor in the video and vector cursor on.
TEST_F(CameraAudioPages, TheCursorWarningNeedsTheSystemCursorInTheVideoAndTheVectorCursorOn)
{
    for (const bool hidden : {false, true}) {
        RecordingMetadata metadata;
        metadata.cursorHiddenInVideo = hidden;
        open(metadata);
        SCOPED_TRACE(hidden ? "cursor kept out of the video" : "cursor in the video");
        editor->selection().setInspectorTab(Tab::pointerCamera);
        // Sets the starting state rather than trusting the default, so that the first click below
        // is sure to turn the cursor on.
        edit([](VideoEditProject& p) { p.pointerStyle.showCustomCursor = false; });
        EXPECT_FALSE(shown("pointer.cursorWarning"));
        control<StudioToggleRow>("pointer.customCursor")->toggle()->click();
        EXPECT_TRUE(editor->document().project().pointerStyle.showCustomCursor);
        EXPECT_EQ(shown("pointer.cursorWarning"), !hidden);
        control<StudioToggleRow>("pointer.customCursor")->toggle()->click();
        EXPECT_FALSE(shown("pointer.cursorWarning"));
    }
}

// Two clicks and one shortcut in the sidecar must come out as "(2 recorded)" and "(1 recorded)" in
// the titles, and with clicks present the zoom tab offers its plain Auto-Zoom button.
TEST_F(CameraAudioPages, CountsComeFromTheRecordingAndAutoZoomNeedsAClick)
{
    RecordingMetadata metadata;
    metadata.clicks = {RecordedClick{1, 0.5, 0.5, 0}, RecordedClick{2, 0.2, 0.3, 0}};
    metadata.shortcuts = {RecordedShortcut{1.5, {QStringLiteral("Ctrl"), QStringLiteral("S")}}};
    open(metadata);
    editor->selection().setInspectorTab(Tab::pointerCamera);
    EXPECT_EQ(control<StudioToggleRow>("pointer.clickRipples")->title(), QStringLiteral("Show Click Ripples (2 recorded)"));
    EXPECT_EQ(control<StudioToggleRow>("keycaps.enabled")->title(), QStringLiteral("Show 3D Keycaps (1 recorded)"));
    editor->selection().setInspectorTab(Tab::zoom);
    ASSERT_TRUE(control<StudioButton>("zoom.auto"));
    EXPECT_EQ(control<StudioButton>("zoom.auto")->title(), QStringLiteral("Auto-Zoom"));
}

TEST_F(CameraAudioPages, DependentRowsDimAndKeepTheirValuesAndCountsOfZeroStayUsable)
{
    // A sidecar is saved here, but an empty one, which gives counts of zero. Passing nullopt would
    // test a recording without a sidecar instead.
    open(RecordingMetadata{});
    editor->selection().setInspectorTab(Tab::pointerCamera);
    edit([](VideoEditProject& p) {
        p.pointerStyle.showCustomCursor = false;
        p.pointerStyle.cursorScale = 1.6;
        p.pointerStyle.showClickRipples = false;
        p.keycapStyle.isEnabled = false;
    });
    // Three switches are off, and each dims its own rows: three for the vector cursor, one for the
    // ripples and three for the keycaps, seven in all.
    EXPECT_EQ(enabled({"pointer.cursorMotion", "pointer.cursorSize", "pointer.hideWhenIdle", "pointer.rippleSize",
                       "keycaps.position", "keycaps.theme", "keycaps.size"}),
              QList<bool>(7, false));
    // A dimmed row goes on showing the stored value, 1.6 written with two decimals, and does not
    // fall back to a default.
    EXPECT_EQ(readout("pointer.cursorSize"), QStringLiteral("1.60×"));

    auto* ripples = control<StudioToggleRow>("pointer.clickRipples");
    EXPECT_EQ(ripples->title(), QStringLiteral("Show Click Ripples (0 recorded)"));
    EXPECT_EQ(control<StudioToggleRow>("keycaps.enabled")->title(), QStringLiteral("Show 3D Keycaps (0 recorded)"));
    // With nothing recorded the switch must still take a click and write the project; a count of
    // zero is information, not a lock.
    ripples->toggle()->click();
    EXPECT_TRUE(editor->document().project().pointerStyle.showClickRipples);
    // Turning on the ripples wakes their size row alone. The cursor size still waits for its own
    // switch.
    EXPECT_EQ(enabled({"pointer.rippleSize", "pointer.cursorSize"}), (QList<bool>{true, false}));

    control<StudioToggleRow>("pointer.customCursor")->toggle()->click();
    EXPECT_EQ(enabled({"pointer.cursorMotion", "pointer.cursorSize", "pointer.hideWhenIdle"}), QList<bool>(3, true));
    EXPECT_EQ(editor->document().project().pointerStyle.cursorScale, 1.6);
}

TEST_F(CameraAudioPages, TheCameraCardDimsOnItsSwitchAndSaysWhatTheRenderCannotDo)
{
    open(std::nullopt);
    editor->selection().setInspectorTab(Tab::pointerCamera);
    EXPECT_TRUE(shown("camera.noTrack"));
    // The controls work without a camera file.
    control<QComboBox>("camera.corner")->setCurrentIndex(2);
    EXPECT_EQ(editor->document().project().cameraStyle.corner, CameraCorner::topLeft);
    EXPECT_EQ(control<QComboBox>("camera.corner")->currentText(), QStringLiteral("Top Left"));

    // The order matters below: roundness is the fourth name, and the Cutout check expects the
    // single false in the fourth place.
    const auto cameraRows = {"camera.background", "camera.corner", "camera.size", "camera.roundness", "camera.mirror"};
    EXPECT_EQ(enabled(cameraRows), QList<bool>(5, true));
    control<StudioToggleRow>("camera.enabled")->toggle()->click();
    EXPECT_FALSE(editor->document().project().cameraStyle.isEnabled);
    EXPECT_EQ(enabled(cameraRows), QList<bool>(5, false));
    // Switching the camera off must not reset the corner chosen above while its row is dimmed.
    EXPECT_EQ(editor->document().project().cameraStyle.corner, CameraCorner::topLeft);
    control<StudioToggleRow>("camera.enabled")->toggle()->click();

    // Without the models, a segmented background carries the note; Cutout also dims Roundness alone.
    EXPECT_FALSE(shown("camera.segmentationNote"));
    control<QComboBox>("camera.background")->setCurrentIndex(2);
    EXPECT_EQ(editor->document().project().cameraStyle.backgroundMode, Mode::cutout);
    EXPECT_EQ(enabled(cameraRows), (QList<bool>{true, true, true, false, true}));
    EXPECT_TRUE(shown("camera.segmentationNote"));

    // Set before the second open(), so the page is built with the models reported as present. The
    // camera file created by the same call is what removes the note about the missing track.
    modelsInstalled = true;
    open(std::nullopt, true);
    editor->selection().setInspectorTab(Tab::pointerCamera);
    EXPECT_FALSE(shown("camera.noTrack"));
    // Blur needs segmentation just as Cutout does, so the missing note here is due to the models
    // and not to the mode.
    control<QComboBox>("camera.background")->setCurrentIndex(1);
    EXPECT_EQ(editor->document().project().cameraStyle.backgroundMode, Mode::blur);
    EXPECT_FALSE(shown("camera.segmentationNote"));
}

TEST(SegmentationModelsQuery, NeedsBothModelsInTheFolder)
{
    QTemporaryDir models;
    // Creates an empty file that closes with the temporary QFile. The query is expected to go by
    // the files' presence, so their content is of no account.
    const auto touch = [&](const char* name) { QFile(models.filePath(QLatin1String(name))).open(QIODevice::WriteOnly); };
    EXPECT_FALSE(SelfieSegmentationModel::modelsInstalled(models.path()));
    touch("selfie_segmentation.onnx");
    EXPECT_FALSE(SelfieSegmentationModel::modelsInstalled(models.path()));
    touch("selfie_segmentation_landscape.onnx");
    EXPECT_TRUE(SelfieSegmentationModel::modelsInstalled(models.path()));
    // A folder that does not exist must read as "not installed", like an empty one.
    EXPECT_FALSE(SelfieSegmentationModel::modelsInstalled(models.filePath(QStringLiteral("missing"))));
}

TEST_F(CameraAudioPages, SpeedChipsMarkTheNearestSpeedAndVolumesReadInPercent)
{
    using InspectorCameraAudioPages::speedChipTitle;
    QStringList titles;
    for (const double speed : InspectorCameraAudioPages::speedChips)
        titles.append(speedChipTitle(speed));
    EXPECT_EQ(titles, (QStringList{"0.5×", "0.75×", "1×", "1.25×", "1.5×", "2×"}));

    open(std::nullopt);
    editor->selection().setInspectorTab(Tab::audioSpeed);
    // The expected lists and chips[3] depend on the children coming in the order of speedChips, so
    // the fourth chip is 1.25×.
    const QList<StudioButton*> chips = control<QWidget>("speed.chips")->findChildren<StudioButton*>();
    ASSERT_EQ(chips.size(), 6);
    const auto active = [&] {
        QList<bool> marked;
        for (const StudioButton* chip : chips)
            marked.append(chip->secondaryStyle()->isActive);
        return marked;
    };
    // The mark allows a small distance: 1.03 is 0.03 from 1× and marks it, while 1.06 is 0.06 away
    // and marks nothing. The limit lies somewhere between the two.
    edit([](VideoEditProject& p) { p.playbackSpeed = 1.03; });
    EXPECT_EQ(active(), (QList<bool>{false, false, true, false, false, false}));
    edit([](VideoEditProject& p) { p.playbackSpeed = 1.06; });
    EXPECT_EQ(active(), QList<bool>(6, false));
    chips[3]->click();
    EXPECT_EQ(editor->document().project().playbackSpeed, 1.25);
    EXPECT_EQ(active(), (QList<bool>{false, false, false, true, false, false}));

    EXPECT_EQ(readout("audio.volume"), QStringLiteral("100%"));
    // Volume may go above 1; the readout must give 150% and not stop at 100%.
    edit([](VideoEditProject& p) { p.audioStyle.volume = 1.5; });
    EXPECT_EQ(readout("audio.volume"), QStringLiteral("150%"));
    control<StudioToggleRow>("audio.mute")->toggle()->click();
    EXPECT_TRUE(editor->document().project().audioStyle.isMuted);
    EXPECT_TRUE(control<InspectorSliderRow>("audio.volume")->isEnabled()) << "muted audio keeps its volume row";
}

TEST_F(CameraAudioPages, AChosenTrackIsStoredByItsAbsolutePathAndRemoveKeepsItsVolume)
{
    open(std::nullopt);
    editor->selection().setInspectorTab(Tab::audioSpeed);
    // Without a track these controls do not exist on the page at all, so the lookup gives null;
    // they are not merely hidden.
    EXPECT_FALSE(control<StudioButton>("music.remove"));
    EXPECT_FALSE(control<InspectorSliderRow>("music.volume"));

    // A cancel changes nothing.
    control<StudioButton>("music.choose")->click();
    // Shows that the button did reach the chooser, so the unchanged path below is the result of
    // the cancel. It also guards the asked[0] that follows.
    ASSERT_EQ(picker->asked.size(), 1);
    EXPECT_EQ(picker->asked[0], QList<ContentType>{ContentType::audio()});
    EXPECT_EQ(editor->document().project().audioStyle.extraAudioPath, std::nullopt);

    // The space in the name shows that the stored path is the plain local path and not a
    // percent-encoded URL. The file is never created, so choosing a track must not depend on its
    // existence.
    const QString first = dir.filePath(QStringLiteral("Voice Over.wav"));
    picker->answers = {QUrl::fromLocalFile(first)};
    control<StudioButton>("music.choose")->click();
    EXPECT_EQ(editor->document().project().audioStyle.extraAudioPath, first);
    EXPECT_EQ(readout("music.volume"), QStringLiteral("85%"));
    EXPECT_EQ(control<LineLimitedLabel>("music.fileName")->text(), QStringLiteral("Voice Over.wav"));

    // Moves the volume off its default of 85%, so that the value found after removing and choosing
    // again can only be the kept one.
    edit([](VideoEditProject& p) { p.audioStyle.extraAudioVolume = 0.4; });
    EXPECT_EQ(control<StudioButton>("music.remove")->role(), StudioButton::Role::destructive);
    control<StudioButton>("music.remove")->click();
    EXPECT_EQ(editor->document().project().audioStyle.extraAudioPath, std::nullopt);
    EXPECT_FALSE(control<InspectorSliderRow>("music.volume"));
    EXPECT_EQ(editor->document().project().audioStyle.extraAudioVolume, 0.4);

    const QString second = dir.filePath(QStringLiteral("song.mp3"));
    picker->answers = {QUrl::fromLocalFile(second)};
    control<StudioButton>("music.choose")->click();
    EXPECT_EQ(editor->document().project().audioStyle.extraAudioPath, second);
    // A second track takes over the 0.4 left by the first; a reset on choosing would read 85%
    // here.
    EXPECT_EQ(readout("music.volume"), QStringLiteral("40%"));
}

} // namespace InspectorCameraAudioPagesTestFile
