// The recording session store: phases and shortcuts, pausing, purges, the
// preview hand-over, sources, window presets and the library refresh.
#include "framework/movie/PreviewPlayer.h"
#include "framework/ToolIDs.h"
#include "recording/engine/PauseClock.h"
#include "recording/overlay/RecordingHUDController.h"
#include "recording/session/RecordScreenTool.h"
#include "recording/session/RecordingShortcutSettingsView.h"
#include "recording/session/RecordingStoreFixture.h"
#include "services/futures/WaitingWork.h"
#include "shell/window/SidebarToolRow.h"
#include "support/HeldPool.h"
#include "ui/toast/StudioToastView.h"

#include <QSignalSpy>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RecordingSessionStoreTestFile {

namespace {

using Phase = RecordingSessionStore::Phase;

// Adds nothing of its own; makeStore, the fake desktop and its keys, the temporary folders, the
// purge centre and the editors used below all come from RecordingStoreFixture.
class RecordingStore : public RecordingStoreFixture {};

// Presses both default keys once in each row of a table and compares what reached the start road,
// the stop road and the pause flag.
TEST_F(RecordingStore, ShortcutsStartStopAndPauseOnlyInTheirPhases)
{
    // One state of the store and the calls expected after one press of each key. The two numbers
    // are call counts, and pauses is the paused flag at the end of the row.
    struct Case {
        Phase phase;
        bool hudRecording;
        int starts;
        int stops;
        bool pauses;
    };
    // Idle starts only while no HUD recording runs. The recording row expects both a stop and a
    // pause, which is possible because the stop road here only counts: the phase is still
    // recording when the pause key arrives.
    const QList<Case> cases{
        {Phase::idle, false, 1, 0, false},        {Phase::idle, true, 0, 0, false},
        {Phase::selectingArea, false, 0, 0, false}, {Phase::countingDown, false, 0, 0, false},
        {Phase::starting, false, 0, 0, false},    {Phase::recording, false, 0, 1, true},
        {Phase::stopping, false, 0, 0, false},
    };
    RecordingSessionStore& s = makeStore();
    int starts = 0;
    int stops = 0;
    // Counters stand in for the real start and stop, so the phase changes only where the test sets
    // it.
    s.setRecordingRoad({[&] { ++starts; }, [&] { ++stops; }});
    s.setPauseClock(std::make_shared<PauseClock>());
    s.bindShortcuts();
    shortcuts.start();
    // Ids are given out at registration, so the key is looked up by its key code among the grabbed
    // combinations. Modifiers are not compared; the two shortcuts differ in the key code alone.
    const auto press = [&](int keyCode) {
        for (const auto& [id, combo] : desktopKeys->grabbed) {
            if (int(combo.first) == keyCode)
                desktopKeys->press(id);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.phase) * 10 + c.hudRecording);
        // The rows share one store and one pair of counters, so both go back to zero before each
        // row.
        starts = stops = 0;
        s.state().setPhase(c.phase);
        s.state().setHUDRecording(c.hudRecording);
        // The recording row leaves the store paused; without this reset the stopping row after it
        // would read that old flag.
        s.state().setPaused(false);
        press(15);
        press(35);
        // The key, its trigger and the road each arrive as a queued call.
        for (int round = 0; round < 10; ++round)
            QCoreApplication::sendPostedEvents();
        // Most rows expect zero calls, and a wait for zero would pass before a wrong call arrived.
        // That is why the events are drained a fixed number of times before the counts are read.
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(s.state().isPaused(), c.pauses);
    }
}

// Follows one pause and one resume through the store, the HUD controller, the status text and the
// pause clock, all of which one togglePause call has to change together.
TEST_F(RecordingStore, TogglePauseKeepsTheClockTheHUDAndTheStatusInStep)
{
    // The clock reads this variable by reference, so assigning to it moves time without waiting.
    double now = 10;
    RecordingSessionStore& s = makeStore();
    // The store is still idle and has no clock here. The call must leave the flag alone and also
    // write no status message.
    s.togglePause();
    EXPECT_FALSE(s.state().isPaused()) << "outside a recording nothing pauses";
    EXPECT_EQ(s.state().statusMessage(), std::nullopt);

    auto clock = std::make_shared<PauseClock>([&] { return now; });
    s.setPauseClock(clock);
    s.state().setPhase(Phase::recording);
    s.togglePause();
    EXPECT_TRUE(s.state().isPaused());
    EXPECT_TRUE(s.hudController().isPaused());
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Recording paused."));
    now = 12.5;
    s.togglePause();
    EXPECT_FALSE(s.state().isPaused());
    EXPECT_FALSE(s.hudController().isPaused());
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Recording resumed."));
    // Paused at 10 and resumed at 12.5, so the clock has counted 12.5 - 10 = 2.5 seconds of pause.
    EXPECT_DOUBLE_EQ(clock->state().totalPausedSeconds, 2.5);
}

// Checks that a start drops the preview player but keeps the selection it was showing.
TEST_F(RecordingStore, StartingReleasesThePreviewPlayerFirst)
{
    ASSERT_TRUE(writeTestMovie(place.recordings() + QStringLiteral("/clip.mov")));
    RecordingSessionStore& s = makeStore();
    int starts = 0;
    s.setRecordingRoad({[&] { ++starts; }, {}});
    s.library().selectVideo(QUrl::fromLocalFile(place.recordings() + QStringLiteral("/clip.mov")));
    // Without a player at this point the null check after the start would prove nothing.
    ASSERT_NE(s.library().player(), nullptr);
    s.startIfIdle();
    // Read straight after the call, with no events processed in between, so the release has to
    // happen inside startIfIdle itself. The start road is only waited for further down.
    EXPECT_EQ(s.library().player(), nullptr);
    EXPECT_TRUE(s.library().selectedVideoURL());
    ASSERT_TRUE(waitUntil([&] { return starts == 1; }));
}

// Tries each purge level against the phase and the tool it names. Only the player may go; the
// selected movie has to survive in all rows.
TEST_F(RecordingStore, PurgesReleaseThePlayerUnlessThePageIsInUseOrARecordingRuns)
{
    // The name labels the row in a failure; keeps tells whether the player is still there after
    // the purge.
    struct Case {
        const char* name;
        PurgeLevel level;
        Phase phase;
        bool keeps;
    };
    // A soft purge spares the player only when it names the Record Screen tool. An aggressive
    // purge spares it only during a recording, as the last two rows show with the same level and
    // different phases.
    const QList<Case> cases{
        {"soft on the page", PurgeLevel::soft(ToolID::recordScreen), Phase::idle, true},
        {"soft elsewhere", PurgeLevel::soft(QStringLiteral("images.screenshot")), Phase::idle, false},
        {"soft with no tool", PurgeLevel::soft(), Phase::idle, false},
        {"aggressive", PurgeLevel::aggressive(), Phase::idle, false},
        {"aggressive while recording", PurgeLevel::aggressive(), Phase::recording, true},
    };
    const QUrl movie = QUrl::fromLocalFile(place.recordings() + QStringLiteral("/clip.mov"));
    ASSERT_TRUE(writeTestMovie(movie.toLocalFile()));
    RecordingSessionStore& s = makeStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.state().setPhase(c.phase);
        // Selecting the movie again gives the row a fresh player. The aggressive row before the
        // last one has just released it, and the last row could not keep what was no longer there.
        s.library().selectVideo(movie);
        purgeCenter.purge(c.level);
        EXPECT_EQ(s.library().player() != nullptr, c.keeps);
        EXPECT_EQ(s.library().selectedVideoURL(), movie);
    }
}

// Counts player changes to show which hand-overs load a preview and which are ignored as repeats.
TEST_F(RecordingStore, HandedOverFilesLoadThePreviewOncePerRevision)
{
    const QString a = place.recordings() + QStringLiteral("/a.mov");
    const QString b = place.recordings() + QStringLiteral("/b.mov");
    ASSERT_TRUE(writeTestMovie(a));
    // The copy makes two movies that differ only in their path, so the selected URL alone tells
    // which one was taken.
    ASSERT_TRUE(QFile::copy(a, b));
    RecordingSessionStore& s = makeStore();
    QSignalSpy players(&s.library(), &RecordingLibraryStore::playerChanged);
    const QUuid revision = QUuid::createUuid();

    // An empty hand-over loads nothing and does not use up the revision: the next call passes the
    // same one and still loads.
    s.library().handleInitialFiles({}, revision);
    EXPECT_EQ(players.count(), 0);
    // The first file of the list becomes the preview. The call after it repeats the revision with
    // another file and is ignored, so the count stays at one.
    s.library().handleInitialFiles({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}, revision);
    s.library().handleInitialFiles({QUrl::fromLocalFile(b)}, revision);
    EXPECT_EQ(players.count(), 1);
    EXPECT_EQ(s.library().selectedVideoURL(), QUrl::fromLocalFile(a));

    // The same file that was ignored a moment ago loads now, because the revision is new.
    s.library().handleInitialFiles({QUrl::fromLocalFile(b)}, QUuid::createUuid());
    EXPECT_EQ(s.library().selectedVideoURL(), QUrl::fromLocalFile(b));
    // Without a revision only the first hand-over of the store's life counts.
    s.library().handleInitialFiles({QUrl::fromLocalFile(a)}, std::nullopt);
    // Ignored, since a hand-over without a revision has already been taken; the selection stays on
    // a.
    s.library().handleInitialFiles({QUrl::fromLocalFile(b)}, std::nullopt);
    EXPECT_EQ(s.library().selectedVideoURL(), QUrl::fromLocalFile(a));
    // The three loads are a with the first revision, b with the second, and a without one.
    EXPECT_EQ(players.count(), 3);
}

// Runs four refreshes against a source list the test changes in between, to separate a vanished
// choice from an empty list and from a listing that failed.
TEST_F(RecordingStore, RefreshFillsEmptyOrVanishedSelectionsAndKeepsThemOnFailure)
{
    std::optional<ShareableSources> listed;
    // The outer lambda sees the current list by reference, while the worker gets its own copy. The
    // test can therefore change the list later without touching what a worker reads.
    desktop.loadShareableSources = [&] { return QtConcurrent::run([listed] { return listed; }); };
    RecordingSessionStore& s = makeStore();
    const WindowInfo editor{21, 500, QStringLiteral("notes"), QStringLiteral("Editor"), QRectF(0, 0, 400, 300), 400, 300};
    const WindowInfo viewer{22, 501, QStringLiteral("pic"), QStringLiteral("Viewer"), QRectF(0, 0, 400, 300), 400, 300};

    listed = ShareableSources{{{5, 1920, 1080, QStringLiteral("Display 1")}, {6, 800, 600, QStringLiteral("Display 2")}},
                              {editor, viewer}};
    // Nothing is selected yet, so the first listed display, 5, and the first listed window, 21,
    // are taken.
    ASSERT_TRUE(finish(s.setup().refreshCaptureDevices()));
    EXPECT_EQ(s.setup().selectedDisplayID(), 5u);
    EXPECT_EQ(s.setup().selectedWindowID(), 21u);

    s.setup().setSelectedDisplayID(6);
    ASSERT_TRUE(finish(s.setup().refreshCaptureDevices()));
    EXPECT_EQ(s.setup().selectedDisplayID(), 6u) << "a listed choice stays";

    // Display 6 is gone, so the choice falls to the first one listed, 7. The window list is empty
    // and offers no replacement, so window 21 stays selected although it is not listed.
    listed = ShareableSources{{{7, 1920, 1080, QStringLiteral("Display 1")}}, {}};
    ASSERT_TRUE(finish(s.setup().refreshCaptureDevices()));
    EXPECT_EQ(s.setup().selectedDisplayID(), 7u);
    EXPECT_EQ(s.setup().selectedWindowID(), 21u) << "no window listed keeps the choice";

    // An absent list means the listing failed, which is not the same as an empty one: the display
    // from the last good refresh and its selection both stay.
    listed.reset();
    ASSERT_TRUE(finish(s.setup().refreshCaptureDevices()));
    EXPECT_EQ(s.setup().displays().size(), 1);
    EXPECT_EQ(s.setup().selectedDisplayID(), 7u);
}

// Takes the preset through its outcomes in order: no permission, no window, a failed resize and a
// successful one. Each step changes one condition and keeps those already met.
TEST_F(RecordingStore, WindowPresetsNeedTrustAndASelectedWindow)
{
    bool trusted = false;
    std::optional<QRectF> resized;
    QList<quint32> resizedWindows;
    desktop.accessibilityTrusted = [&] { return answer(trusted); };
    // Notes the window it was asked to resize and answers with whatever the test has put in
    // resized; no rectangle stands for a resize that failed.
    desktop.resizeWindow = [&](WindowResizePreset, const WindowInfo& window) {
        resizedWindows.append(window.id);
        return resized;
    };
    // Each listing fails, so the only windows the store gets are those the test sets itself.
    desktop.loadShareableSources = [] { return QtConcurrent::run([] { return std::optional<ShareableSources>(); }); };
    RecordingSessionStore& s = makeStore();
    QSignalSpy statuses(&s.state(), &RecordingSessionState::statusMessageChanged);

    s.applyWindowSizePreset(WindowResizePreset::hd16x9);
    ASSERT_TRUE(waitUntil([&] { return toasts.view() != nullptr; }));
    EXPECT_EQ(toasts.view()->content().title, QStringLiteral("Accessibility permission required"));
    EXPECT_EQ(toasts.view()->content().actionTitle, QStringLiteral("How to Enable"));
    // The missing permission is told by the toast alone, so the status counts below begin at one.
    EXPECT_EQ(statuses.count(), 0);

    trusted = true;
    // Permission is there, but no window has been chosen, so the preset ends in a status message
    // before any resize is tried.
    s.applyWindowSizePreset(WindowResizePreset::hd16x9);
    ASSERT_TRUE(waitUntil([&] { return statuses.count() == 1; }));
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Select a window to resize first."));

    s.setup().setWindows({{31, 700, QStringLiteral("sheet"), QStringLiteral("Calc"), QRectF(10, 10, 500, 400), 500, 400}});
    s.setup().setSelectedWindowID(31);
    s.applyWindowSizePreset(WindowResizePreset::hd16x9);
    ASSERT_TRUE(waitUntil([&] { return statuses.count() == 2; }));
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Could not resize the selected window."));

    // The status rounds to whole pixels: 1280.4 becomes 1280 and 719.6 becomes 720.
    resized = QRectF(0, 0, 1280.4, 719.6);
    s.applyWindowSizePreset(WindowResizePreset::hd16x9);
    ASSERT_TRUE(waitUntil([&] { return statuses.count() == 3; }));
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Resized Calc to 1280x720."));
    // Two entries, one for the failed resize and one for the successful one. The attempts without
    // permission or without a window never got as far as the desktop.
    EXPECT_EQ(resizedWindows, (QList<quint32>{31, 31}));
}

// Pins the file name to a fixed moment, first with the name free and then with it taken.
TEST_F(RecordingStore, NewRecordingIsNamedAfterTheClockInTheVideosFolder)
{
    const QDateTime at(QDate(2026, 1, 31), QTime(14, 5, 9));
    EXPECT_EQ(RecordingSessionStore::newRecordingURL(at),
              QUrl::fromLocalFile(place.recordings() + QStringLiteral("/Recording-2026-01-31-140509.mov")));
    // Only a sidecar exists under the name, with no movie beside it. That is enough to count as
    // taken, so the new movie gets -2 and does not end up paired with foreign metadata.
    QFile sidecar(place.recordings() + QStringLiteral("/Recording-2026-01-31-140509.brimora.json"));
    ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
    EXPECT_EQ(RecordingSessionStore::newRecordingURL(at).fileName(), QStringLiteral("Recording-2026-01-31-140509-2.mov"));
}

// Counts list changes over five refreshes and checks when a refresh also creates a player: the
// window has to be visible, the page in front and no editor open.
TEST_F(RecordingStore, RefreshAppliesOnlyTheLatestScanAndPicksThePreview)
{
    ASSERT_TRUE(writeLibraryFixture(place.recordings()));
    RecordingSessionStore& s = makeStore();
    QSignalSpy items(&s.library(), &RecordingLibraryStore::libraryItemsChanged);

    // The Studio window is hidden: the newest is selected without a player.
    navigation.nav.setMainWindowVisible(false);
    // Both scans still run when the second refresh is asked for.
    HeldPool pool(waitingWorkPool());
    QFuture<void> first = s.library().refreshLibrary();
    QFuture<void> second = s.library().refreshLibrary();
    pool.release();
    ASSERT_TRUE(finish(first) && finish(second));
    // Both futures finish, but the list changed once: the result of the scan that was overtaken is
    // dropped.
    EXPECT_EQ(items.count(), 1);
    ASSERT_EQ(s.library().libraryItems().size(), 3);
    const QUrl newest = QUrl::fromLocalFile(place.recordings() + QStringLiteral("/z-CAMERA.mov"));
    EXPECT_EQ(s.library().selectedVideoURL(), newest);
    EXPECT_EQ(s.library().player(), nullptr);

    // Another tool in front: a selection without player stays so.
    navigation.nav.setMainWindowVisible(true);
    ASSERT_TRUE(finish(s.library().refreshLibrary()));
    EXPECT_EQ(s.library().player(), nullptr);

    showRecordScreenPage();
    // The newest movie is already selected without a player; now that the page is in use, the
    // refresh adds the player to that same selection.
    ASSERT_TRUE(finish(s.library().refreshLibrary()));
    ASSERT_NE(s.library().player(), nullptr);
    EXPECT_EQ(s.library().player()->url(), newest);

    // With an editor window open the page does not count as in use.
    s.library().releasePlayer();
    editors.open(QUrl::fromLocalFile(place.recordings() + QStringLiteral("/x.m4v")));
    ASSERT_TRUE(finish(s.library().refreshLibrary()));
    EXPECT_EQ(s.library().player(), nullptr);
    // One change for the overlapping pair and one for each of the three refreshes after it: 1 + 3
    // = 4. A refresh announces its list even though no file was added or removed here.
    EXPECT_EQ(items.count(), 4);
}

// Deletes a recording that is previewed and open in an editor at the same time, then follows the
// selection to the next one.
TEST_F(RecordingStore, DeletingThePreviewedRecordingForgetsItAndItsEditor)
{
    ASSERT_TRUE(writeLibraryFixture(place.recordings()));
    RecordingSessionStore& s = makeStore();
    showRecordScreenPage();
    ASSERT_TRUE(finish(s.library().refreshLibrary()));
    const QUrl a = QUrl::fromLocalFile(place.recordings() + QStringLiteral("/A.MOV"));
    // Chosen by hand, because the refresh selects the newest movie and that need not be this one.
    s.library().selectVideo(a);
    editors.open(a);
    EXPECT_EQ(s.library().player(), nullptr) << "opening an editor releases the preview";
    // Opening the editor took the player away. Selecting again brings the recording back into the
    // preview, so the delete has both a player and an editor to clear.
    s.library().selectVideo(a);

    s.library().deleteRecording(a);
    EXPECT_TRUE(editors.windows().isEmpty());
    // The refresh the delete starts may already have picked the next one: a scan that
    // finished before its continuation was attached runs it at once.
    EXPECT_TRUE(!s.library().player() || s.library().player()->url() != a) << "the deleted recording is no longer previewed";
    EXPECT_NE(s.library().selectedVideoURL(), std::optional<QUrl>(a));
    EXPECT_TRUE(QFileInfo::exists(place.trash() + QStringLiteral("/files/A.MOV")));
    // The fixture holds three recordings; the list reaches two only when the refresh started by
    // the delete has been applied.
    ASSERT_TRUE(waitUntil([&] { return s.library().libraryItems().size() == 2; }));
    // The refresh after the delete takes the newest (the library's first) as the new
    // selection; which file is newest depends on creation stamps the fixture cannot pin.
    EXPECT_NE(s.library().libraryItems().first().url, a);
    EXPECT_EQ(s.library().selectedVideoURL(), s.library().libraryItems().first().url);
}

// Starts the tool twice to show that the second start neither registers the keys again nor binds
// them anew.
TEST_F(RecordingStore, TheToolsStartBindsAndRegistersOnceAndItsCardsAreTheShortcutRows)
{
    RecordingSessionStore& s = makeStore();
    int starts = 0;
    s.setRecordingRoad({[&] { ++starts; }, {}});
    RecordScreenTool tool(&s);
    tool.start();
    tool.start();
    EXPECT_EQ(desktopKeys->registerCalls, 2) << "one registration per action, once";
    EXPECT_TRUE(s.shortcutsBound());
    for (const auto& [id, combo] : desktopKeys->grabbed) {
        // Key code 15 is the default of the start and stop shortcut; its press has to travel
        // through the binding made by the tool's start.
        if (combo.first == 15)
            desktopKeys->press(id);
    }
    EXPECT_TRUE(waitUntil([&] { return starts == 1; }));
    // The view is a temporary that lives until the end of this statement, which is long enough for
    // the cast to look at its type.
    EXPECT_NE(dynamic_cast<RecordingShortcutSettingsView*>(tool.makeSettingsView().get()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingShortcutSettingsView*>(tool.makeShortcutSettingsView().get()), nullptr);
}

// The spinner follows two separate signs of work, the phase and the HUD recording flag, and either
// one alone has to show it.
TEST_F(RecordingStore, TheSidebarRowSpinsFromStartToStopAndWhileTheFallbackRecords)
{
    RecordingSessionStore& s = makeStore();
    const QString id = ToolID::recordScreen;
    SidebarToolRow row(id, QStringLiteral("Record Screen"), QStringLiteral("record.circle"),
                       ToolTheme::forKey(ToolThemeKey::recordScreen), false, views.theme, s);
    row.resize(220, 40);
    row.show();
    ASSERT_NE(row.busySpinner(), nullptr);
    EXPECT_TRUE(row.busySpinner()->isHidden());
    // Goes through the phases in the order of a recording and ends with idle, so the row is also
    // seen to stop spinning.
    for (const Phase phase : {Phase::selectingArea, Phase::countingDown, Phase::starting, Phase::recording,
                              Phase::stopping, Phase::idle}) {
        SCOPED_TRACE(int(phase));
        s.state().setPhase(phase);
        EXPECT_EQ(row.busySpinner()->isHidden(), phase == Phase::idle);
        EXPECT_EQ(row.trailingSize().isEmpty(), phase == Phase::idle) << "the title leaves room for the spinner";
    }
    // The phase is idle again after the loop, so only the flag can make the row spin now.
    s.state().setHUDRecording(true);
    EXPECT_FALSE(row.busySpinner()->isHidden());
    s.state().setHUDRecording(false);
    EXPECT_TRUE(row.busySpinner()->isHidden());
}

} // namespace

} // namespace RecordingSessionStoreTestFile
