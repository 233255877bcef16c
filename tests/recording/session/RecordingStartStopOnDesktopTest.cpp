// Recordings started and stopped on a real desktop, with the Record Screen
// tool installed and started as the launch does, a private sound server, real
// hot keys, the real countdown, HUD and recorder: what each ending leaves
// behind in the recordings folder, the job history, the status and on screen.
#include "navigation/ToolRegistry.h"
#include "platform/x11/X11HotKeySystem.h"
#include "recording/camera/RecordingCameraBubbleController.h"
#include "recording/engine/MovieDecoding.h"
#include "recording/engine/RecordingInputs.h"
#include "recording/engine/RecordingLibrary.h"
#include "capture/CountdownBubble.h"
#include "recording/overlay/OtherApplication.h"
#include "recording/overlay/RecordingAreaBorderController.h"
#include "recording/overlay/RecordingHUDController.h"
#include "recording/overlay/RecordingHUDView.h"
#include "recording/session/RecordScreenTool.h"
#include "recording/session/RecordingStoreFixture.h"
#include "support/PrivatePulseServer.h"
#include "support/X11Probe.h"
#include "ui/toast/StudioToastView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>

#include <atomic>
#include <thread>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RecordingStartStopOnDesktopTestFile {

using namespace desktop;

namespace {

using Phase = RecordingSessionStore::Phase;

// Replaces the fake hot keys of the base fixture with keys grabbed on the X display and adds a
// sound server shared by the whole suite. Helpers read results from outside the store where they
// can: from the X server, the files and ffprobe.
class RecordingStartStopOnDesktop : public RecordingStoreFixture {
protected:
    // One server serves all tests of the suite, so it lives in a static member and not in the
    // fixture object that each test creates anew.
    static inline std::unique_ptr<PrivatePulseServer> pulse;

    X11Probe x11;
    // Declared before the controller that registers through it, so it is created first and
    // destroyed last.
    GlobalHotKeyRegistry liveKeys{std::make_unique<X11HotKeySystem>()};
    RecordingShortcutController liveShortcuts{settings,
                                              [this](int keyCode, int modifiers, std::function<void()> handler) {
                                                  return liveKeys.registerHotKey(keyCode, modifiers, std::move(handler));
                                              }};
    ToolRegistry tools;

    static void SetUpTestSuite()
    {
        // The null sink is an output that needs no hardware, and the sine module plays a 440 Hz
        // tone into it, so there is sound to record.
        pulse = std::make_unique<PrivatePulseServer>(
            QStringList{QStringLiteral("module-null-sink sink_name=speakers"),
                        QStringLiteral("module-sine sink=speakers frequency=440")});
        if (pulse->running())
            qputenv("PULSE_SERVER", pulse->address());
    }
    static void TearDownTestSuite()
    {
        // The variable goes first, so nothing is pointed at a server that is being taken down.
        qunsetenv("PULSE_SERVER");
        pulse.reset();
    }

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so a missing display or sound
        // server is reported as such and not as a failed recording.
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_TRUE(pulse->running()) << "pulseaudio is needed for the recordings' sound";
    }
    // Also runs after a failed SetUp, when there may be no store yet; hence the check.
    void TearDown() override
    {
        // Nothing of one test may still run into the next.
        if (store) {
            store->stopRecording();
            // An idle phase alone is not enough, since a start may still be under way behind it.
            // Both have to be over before the store may go.
            waitUntil([&] { return store->state().phase() == Phase::idle && !store->isStartUnderWay(); }, 20000);
        }
        // keys returns a list of its own, so closing editors can change the map without disturbing
        // the loop.
        for (const QUrl& url : editors.windows().keys())
            editors.close(url);
    }

    // A store with the live hot keys, its tool installed and started as at launch.
    RecordingSessionStore& launch(RecordingSessionStore::Services services)
    {
        // The services are a copy, so the live shortcuts replace the fake ones for this store
        // only.
        services.shortcuts = &liveShortcuts;
        RecordingSessionStore& s = makeStore(services);
        tools.install(std::make_shared<RecordScreenTool>(&s));
        tools.startToolModules();
        return s;
    }
    RecordingSessionStore& launch() { return launch(services()); }

    // Finds a window by its type among the visible top-level widgets and returns null if there is
    // none. Callers test the result before they ask for its window id.
    template <typename Window>
    static Window* shown()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
                return window;
        }
        return nullptr;
    }
    // Asks the X server and not Qt whether the bar is visible. The panel does not exist outside a
    // recording, which counts as not mapped.
    bool hudMapped() const
    {
        RecordingHUDView* hud = store->hudController().panel();
        return hud && x11.isViewable(quint32(hud->winId()));
    }

    // By plain comparison of their names.
    QStringList movies() const
    {
        QStringList names = QDir(place.recordings()).entryList({QStringLiteral("*.mov")}, QDir::Files);
        // A hyphen comes before a full stop in this order, so a name ending in -2.mov sorts ahead
        // of the same name ending in .mov.
        std::sort(names.begin(), names.end());
        return names;
    }
    QString moviePath(const QString& name) const { return place.recordings() + QLatin1Char('/') + name; }
    // Lists one stream per line as codec and type without section names or keys, for example
    // h264|video.
    static QString streams(const QString& path)
    {
        return MovieDecoding::ffprobe({QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type,codec_name"),
                                       QStringLiteral("-of"), QStringLiteral("compact=p=0:nk=1")},
                                      path);
    }
    // Output that is not a number, such as that for an unreadable movie, becomes 0 and fails the
    // lower bounds the tests set.
    static double duration(const QString& path)
    {
        return MovieDecoding::ffprobe({QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                       QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1")},
                                      path)
            .toDouble();
    }
    // A missing or unreadable sidecar gives an empty object, whose schema reads as 0 and not as
    // the expected 1.
    static QJsonObject sidecar(const QString& moviePath)
    {
        QFile file(RecordingMetadata::sidecarPath(moviePath));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }
    // Titles and only outputs of the recorded jobs, newest first.
    QList<QPair<QString, QList<QUrl>>> jobs() const
    {
        QList<QPair<QString, QList<QUrl>>> listed;
        for (const Job* job : jobEngine.jobs()) {
            QList<QUrl> outputs;
            // An artifact without a URL stays in the list as an empty one, so it makes a
            // comparison fail instead of vanishing from it.
            for (const Artifact& artifact : job->outputs())
                outputs.append(artifact.url.value_or(QUrl()));
            listed.append({job->title(), outputs});
        }
        return listed;
    }
    // Reads the history from disk, not from the engine. The result is empty while the file does
    // not exist, so callers poll it.
    QByteArray jobHistory() const
    {
        QFile file(place.home.dataHome() + QStringLiteral("/Brimora/job_history.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The keys are sent through the X server by xdotool, so they take the same way as a user's; a
    // reported error makes this false.
    static bool pressKeys(const QString& keys) { return !xdotool({QStringLiteral("key"), keys}).contains("Error"); }
    // Waits for the same pair of conditions as TearDown. The long default leaves time to finish
    // encoding the movie.
    bool idleAgain(int timeoutMs = 30000)
    {
        return waitUntil([&] { return store->state().phase() == Phase::idle && !store->isStartUnderWay(); }, timeoutMs);
    }
};

// Follows one recording from key to editor and checks each thing it leaves behind: movie, sidecar,
// job, history, status, selection and editor window.
TEST_F(RecordingStartStopOnDesktop, TheHotKeyCountsDownRecordsAClickAndSavesIntoTheEditor)
{
    // Another program in front shows that the hot key works without focus, and its window is the
    // target of the click below.
    OtherApplication other;
    ASSERT_TRUE(other.bringToFront());
    RecordingSessionStore& s = launch();
    ASSERT_EQ(s.setup().options().countdownSeconds, 3);

    // The count is timed by the phase, from when it begins to when it hands
    // over: starting the recorder after it takes as long as the machine makes
    // it, and so does showing the bubble, so neither is part of the count.
    QElapsedTimer counting;
    std::optional<qint64> countedMs;
    // Ties the connection to this test. The store outlives the test body and changes phase again
    // in TearDown, when the variables captured here are gone. Being declared after them, this
    // object is destroyed first and takes the connection with it.
    QObject whileCounting;
    QObject::connect(&s.state(), &RecordingSessionState::phaseChanged, &whileCounting, [&] {
        // Counting begins with this phase, and the first phase after it ends the count. Earlier
        // changes are ignored because the timer is not yet valid, later ones because a time is
        // already set.
        if (s.state().phase() == Phase::countingDown)
            counting.start();
        else if (counting.isValid() && !countedMs)
            countedMs = counting.elapsed();
    });
    ASSERT_TRUE(pressKeys(QStringLiteral("alt+shift+r")));
    ASSERT_TRUE(waitUntil([&] { return shown<CountdownBubble>() && x11.isViewable(quint32(shown<CountdownBubble>()->winId())); }));
    // The id is kept because the bubble may no longer exist when the test asks the X server about
    // it again.
    const quint32 countdown = quint32(shown<CountdownBubble>()->winId());
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Starting in 3s…"));
    // The recorder's start (sound server, X, encoders) stretches on a busy machine.
    ASSERT_TRUE(waitUntil([&] { return hudMapped(); }, 30000));
    ASSERT_TRUE(countedMs);
    // Three seconds: coarse timers may fire a little early, and the upper
    // bound only catches a count that runs slow, with room for a busy event loop.
    EXPECT_GE(*countedMs, 2800);
    EXPECT_LE(*countedMs, 6000);
    // The bar is on screen by now, and the countdown must have left it.
    EXPECT_FALSE(x11.isViewable(countdown));
    ASSERT_TRUE(waitUntil([&] { return s.state().phase() == Phase::recording; }));
    ASSERT_EQ(movies().size(), 1);
    const QString name = movies().first();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Recording-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.mov$")).match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Recording to %1…").arg(name));
    EXPECT_TRUE(s.isTimerRunning());

    // The recording is timed from the moment the bar is seen, and the steps below share a total of
    // seven seconds.
    QElapsedTimer sinceHUD;
    sinceHUD.start();
    // Watches that the recording goes on for the whole time instead of merely sleeping. A negative
    // rest, after slow steps, counts as zero.
    const auto recordingFor = [&](qint64 ms) {
        return holdsFor(int(std::max<qint64>(0, ms)), [&] { return s.state().phase() == Phase::recording; });
    };
    ASSERT_TRUE(recordingFor(2000));
    const QRect target = geometryOnRoot(other.window());
    movePointer(target.center());
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    // Waits only for what is left of the seven seconds. If the first wait and the click took 2300
    // ms together, 4700 ms remain.
    ASSERT_TRUE(recordingFor(7000 - sinceHUD.elapsed()));
    // About seven seconds have passed since the bar appeared; asking for five leaves room for a
    // timer that began late.
    EXPECT_GE(s.state().elapsedSeconds(), 5);

    // The same combination that started the recording stops it, since the phase is now recording.
    ASSERT_TRUE(pressKeys(QStringLiteral("alt+shift+r")));
    // The bar has to go promptly, within five seconds, while finishing the movie may take much
    // longer and has its own wait.
    ASSERT_TRUE(waitUntil([&] { return !hudMapped(); }, 5000));
    ASSERT_TRUE(idleAgain());
    const QString path = moviePath(name);
    ASSERT_TRUE(waitUntil([&] {
        return s.state().statusMessage() == QStringLiteral("Saved %1 (1 click tracked).").arg(name);
    })) << s.state().statusMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(streams(path).startsWith(QStringLiteral("h264|video"))) << streams(path).toStdString();
    EXPECT_GT(duration(path), 5.0);
    const QJsonObject metadata = sidecar(path);
    EXPECT_EQ(metadata.value(QStringLiteral("schema")).toInt(), 1);
    // The test clicked once, so the sidecar holds one entry, matching the count in the status
    // text.
    EXPECT_EQ(metadata.value(QStringLiteral("clicks")).toArray().size(), 1);
    EXPECT_TRUE(metadata.value(QStringLiteral("cursorHiddenInVideo")).toBool());

    const QString title = QStringLiteral("Screen Recording — %1").arg(name);
    ASSERT_FALSE(jobs().isEmpty());
    EXPECT_EQ(jobs().first(), qMakePair(title, QList<QUrl>{QUrl::fromLocalFile(path)}));
    // The job is already in the engine's list, but the file on disk may follow later, so it is
    // polled.
    EXPECT_TRUE(waitUntil([&] { return jobHistory().contains(title.toUtf8()); }));
    EXPECT_EQ(s.library().selectedVideoURL(), QUrl::fromLocalFile(path));
    // The editor is looked up by the movie's URL and then checked through the X server for being
    // visible and for its title.
    EXPECT_TRUE(waitUntil([&] {
        const QWidget* editor = editors.windows().value(QUrl::fromLocalFile(path));
        return editor && x11.isViewable(quint32(editor->winId()))
               && x11.title(quint32(editor->winId())) == QStringLiteral("Brimora Studio Editor — %1").arg(name);
    }));
    EXPECT_FALSE(s.isTimerRunning());
    EXPECT_EQ(s.recorder(), nullptr);
}

// A second press during the countdown must be ignored, and Escape must end it with no movie and no
// job.
TEST_F(RecordingStartStopOnDesktop, EscapeCancelsTheCountdownAndTheHotKeyWaitsItOut)
{
    OtherApplication other;
    ASSERT_TRUE(other.bringToFront());
    RecordingSessionStore& s = launch();
    RecordingSetup::Options options = s.setup().options();
    // Ten seconds leave enough of the countdown for the second press and the wait after it to fall
    // inside.
    options.countdownSeconds = 10;
    s.setup().setOptions(options);

    ASSERT_TRUE(pressKeys(QStringLiteral("alt+shift+r")));
    ASSERT_TRUE(waitUntil([&] { return shown<CountdownBubble>() && x11.isViewable(quint32(shown<CountdownBubble>()->winId())); }));
    const quint32 countdown = quint32(shown<CountdownBubble>()->winId());
    // A second press while counting down neither stops nor starts anything.
    ASSERT_TRUE(pressKeys(QStringLiteral("alt+shift+r")));
    // Holds for a while instead of checking once, because a wrong reaction to the key would arrive
    // only after a delay.
    EXPECT_TRUE(holdsFor(700, [&] { return s.state().phase() == Phase::countingDown && x11.isViewable(countdown); }));

    // The countdown sees Escape from the moment it shows, wherever the key goes.
    ASSERT_TRUE(pressEscapeOnce([&] { return s.state().phase() != Phase::countingDown; }));
    ASSERT_TRUE(idleAgain(5000));
    EXPECT_FALSE(x11.isViewable(countdown));
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Recording cancelled during countdown."));
    EXPECT_FALSE(hudMapped());
    EXPECT_TRUE(movies().isEmpty());
    EXPECT_TRUE(jobs().isEmpty());
}

// Records a window, closes it in the middle, and then starts again on the same window id, which no
// longer exists.
TEST_F(RecordingStartStopOnDesktop, AWindowThatGoesAwayLeavesAPartialMovieAndOneAlreadyGoneNothing)
{
    // Held by pointer so that the program can be ended in the middle of the recording.
    auto other = std::make_unique<OtherApplication>();
    ASSERT_TRUE(other->bringToFront());
    // Noted now, since the selection still uses this id after the program has gone.
    const quint32 window = other->window();
    RecordingSessionStore& s = launch();
    RecordingSetup::Options options = s.setup().options();
    // Zero leaves out the countdown, so the phase goes on to recording without a bubble.
    options.countdownSeconds = 0;
    s.setup().setOptions(options);
    s.setup().setSourceKind(RecordingSetup::SourceKind::window);
    s.setup().setSelectedWindowID(window);

    s.startIfIdle();
    ASSERT_TRUE(waitUntil([&] { return s.state().phase() == Phase::recording; }));
    ASSERT_EQ(movies().size(), 1);
    const QString name = movies().first();
    // Four seconds of material make the later check for more than two meaningful even if the end
    // of the movie is short.
    ASSERT_TRUE(holdsFor(4000, [&] { return s.state().phase() == Phase::recording; }));
    other.reset();
    ASSERT_TRUE(waitUntil([&] {
        return s.state().statusMessage().value_or(QString()).startsWith(QStringLiteral("Recording stopped early ("));
    })) << s.state().statusMessage().value_or(QString()).toStdString();
    ASSERT_TRUE(idleAgain());
    // Only the beginning and the end of the message are pinned. The reason in the brackets comes
    // from the capture and may vary.
    EXPECT_TRUE(s.state().statusMessage()->endsWith(QStringLiteral("). Saved partial video: %1").arg(name)))
        << s.state().statusMessage()->toStdString();
    const QString path = moviePath(name);
    EXPECT_TRUE(streams(path).startsWith(QStringLiteral("h264|video"))) << streams(path).toStdString();
    EXPECT_GT(duration(path), 2.0);
    EXPECT_EQ(sidecar(path).value(QStringLiteral("schema")).toInt(), 1);
    // A recording cut short still counts as a finished job, with the partial movie as its output.
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_EQ(jobs().first().second, QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_FALSE(hudMapped());

    // The same window selected again, now that it is gone.
    s.startIfIdle();
    ASSERT_TRUE(waitUntil([&] {
        return s.state().statusMessage().value_or(QString()).startsWith(QStringLiteral("Screen capture error"));
    })) << s.state().statusMessage().value_or(QString()).toStdString();
    ASSERT_TRUE(idleAgain());
    EXPECT_EQ(s.state().statusMessage(),
              QStringLiteral(
                  "Screen capture error: Selected window is no longer available.. Try the Compatibility Recorder!"));
    // The failed start adds neither a file nor a job; what is listed is still the first recording.
    EXPECT_EQ(movies(), QStringList{name});
    EXPECT_EQ(jobs().size(), 1);
    EXPECT_FALSE(hudMapped());
    EXPECT_FALSE(s.isTimerRunning());
}

// Both recordings read the same time, so the second one finds its name taken and has to choose
// another.
TEST_F(RecordingStartStopOnDesktop, TwoRecordingsInOneSecondEachGetTheirOwnFiles)
{
    const QDateTime at(QDate(2026, 1, 31), QTime(14, 5, 9));
    RecordingSessionStore::Services fixedClock = services();
    // Each call returns the same moment, however long the recordings take.
    fixedClock.clock = [at] { return at; };
    RecordingSessionStore& s = launch(fixedClock);
    RecordingSetup::Options options = s.setup().options();
    options.countdownSeconds = 0;
    s.setup().setOptions(options);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        s.startIfIdle();
        ASSERT_TRUE(waitUntil([&] { return s.state().phase() == Phase::recording; }));
        ASSERT_TRUE(holdsFor(2000, [&] { return s.state().phase() == Phase::recording; }));
        s.stopIfRecording();
        ASSERT_TRUE(idleAgain());
        ASSERT_TRUE(waitUntil(
            [&] { return s.state().statusMessage().value_or(QString()).startsWith(QStringLiteral("Saved ")); }));
        // The first round's message also begins with Saved, so the second round's wait could pass
        // on it at once if it stayed.
        s.state().setStatusMessage(std::nullopt);
    }
    // The second recording sorts first, because a hyphen comes before a full stop. Jobs are listed
    // newest first, so the same index fits both lists below.
    const QStringList names{QStringLiteral("Recording-2026-01-31-140509-2.mov"),
                            QStringLiteral("Recording-2026-01-31-140509.mov")};
    EXPECT_EQ(movies(), names);
    ASSERT_EQ(jobs().size(), 2);
    for (int i = 0; i < names.size(); ++i) {
        const QString path = moviePath(names[i]);
        EXPECT_TRUE(streams(path).contains(QStringLiteral("h264|video"))) << streams(path).toStdString();
        EXPECT_GT(duration(path), 1.0);
        EXPECT_EQ(sidecar(path).value(QStringLiteral("schema")).toInt(), 1);
        EXPECT_EQ(jobs()[i].first, QStringLiteral("Screen Recording — %1").arg(names[i]));
        EXPECT_EQ(jobs()[i].second, QList<QUrl>{QUrl::fromLocalFile(path)});
    }
}

// The fallback recorder sets its own flag and leaves the phase idle, so the flag is what has to
// keep the hot key and a second start out.
TEST_F(RecordingStartStopOnDesktop, TheFfmpegRecorderRunsUntilStoppedAndBlocksTheHotKey)
{
    RecordingSessionStore& s = launch();
    s.startNativeHUDRecording();
    EXPECT_TRUE(s.state().isHUDRecording());
    EXPECT_EQ(
        s.state().statusMessage(),
        QStringLiteral("Recording the whole screen with the Compatibility Recorder until you stop it in Brimora…"));
    // The file may exist before anything is written to it, so its size is awaited too.
    ASSERT_TRUE(waitUntil([&] { return movies().size() == 1 && QFileInfo(moviePath(movies().first())).size() > 0; }));
    const QString name = movies().first();

    ASSERT_TRUE(pressKeys(QStringLiteral("alt+shift+r")));
    // A start by the hot key would change the phase or show a bubble within this second.
    EXPECT_TRUE(holdsFor(1000, [&] { return s.state().phase() == Phase::idle && !shown<CountdownBubble>(); }));
    s.startNativeHUDRecording();
    ASSERT_TRUE(holdsFor(2000, [&] { return s.state().isHUDRecording() && movies().size() == 1; }))
        << "a second fallback recording does not start";

    // Only asks for the end. The flag stays set until the recorder has finished, and the saved
    // message is read after that.
    s.stopNativeHUDRecording();
    // ffmpeg encodes every frame it holds before it exits, which a busy machine makes slow.
    ASSERT_TRUE(waitUntil([&] { return !s.state().isHUDRecording(); }, 60000));
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Saved recording: %1").arg(name));
    const QString path = moviePath(name);
    // The whole output is compared, so this recorder's movie holds one video stream and nothing
    // else.
    EXPECT_EQ(streams(path), QStringLiteral("h264|video"));
    // This recorder writes no click metadata, in contrast to the other recorder's movies, which
    // have a sidecar.
    EXPECT_FALSE(QFileInfo::exists(RecordingMetadata::sidecarPath(path)));
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_EQ(jobs().first(), qMakePair(QStringLiteral("Screen Recording — %1").arg(name), QList<QUrl>{QUrl::fromLocalFile(path)}));
    EXPECT_EQ(s.library().selectedVideoURL(), QUrl::fromLocalFile(path));
}

// Separates a program that cannot be started from one that starts and then ends with a failure.
TEST_F(RecordingStartStopOnDesktop, AFfmpegRecorderThatCannotRunOrFailsIsReportedAndSavesNothing)
{
    struct Case {
        const char* program;
        QString status;
    };
    // The first path does not exist, so launching it fails. The second program starts and exits at
    // once with a failure code. The first text is just a beginning, to which the system's
    // description is added.
    const QList<Case> cases{
        {"/nonexistent/ffmpeg", QStringLiteral("Could not start the Compatibility Recorder: ")},
        {"/bin/false", QStringLiteral("Compatibility Recorder recording cancelled.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        RecordingSessionStore::Services failing = services();
        failing.ffmpegProgram = QString::fromLatin1(c.program);
        // Made without launch, because only the store's own methods are called here and no tool or
        // hot key is needed.
        RecordingSessionStore& s = makeStore(failing);
        s.startNativeHUDRecording();
        ASSERT_TRUE(waitUntil([&] { return !s.state().isHUDRecording(); }));
        const QString status = s.state().statusMessage().value_or(QString());
        EXPECT_TRUE(status.startsWith(c.status)) << status.toStdString();
        // The launch failure carries the system's description; the cancel is all it says.
        if (c.status.endsWith(QStringLiteral(": ")))
            EXPECT_GT(status.size(), c.status.size());
        else
            EXPECT_EQ(status, c.status);
        EXPECT_TRUE(jobs().isEmpty());
        EXPECT_TRUE(movies().isEmpty());
    }
}

// One 320 × 240 display whose stream reports that it stopped: while it is
// being started, or once the store shows the recording running.
class StoppingInputs : public RecordingInputs {
public:
    enum class When { duringStart, onceRecording };
    When when = When::duringStart;
    // Written on the test's thread when the phase changes and read by the stream's thread, hence
    // atomic.
    std::atomic<bool> recording{false};
    // Runs when the recorder lists the sources, before it creates the movie.
    std::function<void()> beforeWriting;

    // The only display has id 1, which the tests select; the window list is empty.
    std::expected<ShareableSources, RecorderError> shareableSources() override
    {
        if (beforeWriting)
            beforeWriting();
        return ShareableSources{{DisplayInfo{1, 320, 240, QStringLiteral("Display 1")}}, {}};
    }
    std::optional<DisplayPlace> displayPlace(quint32) override { return DisplayPlace{QRect(0, 0, 320, 240), 1}; }
    std::unique_ptr<ScreenStream> openScreen(const ScreenStreamRequest&) override
    {
        // The stream keeps a reference to these inputs, so they have to live longer than it does.
        return std::make_unique<Stream>(*this);
    }
    // Sound always fails with a text of its own, so no sound server is involved.
    std::unique_ptr<AudioCaptureStream> openAudio(AudioCaptureStream::Source, const QString&, int,
                                                  AudioCaptureStream::ChunkHandler, QString* error) override
    {
        *error = QStringLiteral("No sound here.");
        return nullptr;
    }

private:
    class Stream : public ScreenStream {
    public:
        explicit Stream(StoppingInputs& inputs) : inputs_(inputs) {}
        // A thread that is still joinable when destroyed would end the program, so the destructor
        // goes through stop first.
        ~Stream() override { stop(); }
        // The frame handler is left unnamed and unused: no frame is ever delivered, which is why
        // these recordings leave no movie.
        bool start(FrameHandler, StopHandler onStopped, QString*) override
        {
            if (inputs_.when == When::duringStart) {
                // Reports the stop before start has returned its success, so the caller learns of
                // the end while it is still starting.
                onStopped(QStringLiteral("The capture stream stopped."));
                return true;
            }
            // Reports from a thread of its own, but only after the test has seen the recording
            // phase. It looks every 5 ms and gives up when the stream is stopped first.
            thread_ = std::thread([this, onStopped] {
                while (!inputs_.recording && !stopping_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // The loop also ends when the stream is stopped on request, and in that case there
                // is nothing to report.
                if (!stopping_)
                    onStopped(QStringLiteral("The capture stream stopped."));
            });
            return true;
        }
        void stop() override
        {
            // Set before the join, because the thread may still be waiting for a recording that
            // never comes, and the join would then wait for ever.
            stopping_ = true;
            // There is no thread if the stop came during the start, and none left to join when the
            // destructor calls this a second time.
            if (thread_.joinable())
                thread_.join();
        }

    private:
        StoppingInputs& inputs_;
        std::atomic<bool> stopping_{false};
        std::thread thread_;
    };
};

// Lets the stream end either before the start is complete or just after it, and expects the same
// clean-up and the same message from both orders.
TEST_F(RecordingStartStopOnDesktop, AStreamThatStopsAtOnceEndsIdleWhicheverSideResumesFirst)
{
    for (const auto when : {StoppingInputs::When::duringStart, StoppingInputs::When::onceRecording}) {
        SCOPED_TRACE(int(when));
        auto inputs = std::make_shared<StoppingInputs>();
        inputs->when = when;
        RecordingSessionStore::Services withInputs = services();
        withInputs.recordingInputs = inputs;
        RecordingSessionStore& s = makeStore(withInputs);
        RecordingSetup::Options options = s.setup().options();
        options.countdownSeconds = 0;
        options.includeSystemAudio = false;
        s.setup().setOptions(options);
        s.setup().setSelectedDisplayID(1);
        QList<Phase> phases;
        // Writes down the phases in order and lets the stream's thread go on once the store shows
        // the recording running.
        QObject::connect(&s.state(), &RecordingSessionState::phaseChanged, &s, [&] {
            phases.append(s.state().phase());
            inputs->recording = s.state().phase() == Phase::recording;
        });

        s.startIfIdle();
        // The store begins in idle, so idle alone would not show that anything had happened; at
        // least two changes are asked for as well.
        ASSERT_TRUE(
            waitUntil([&] { return phases.size() >= 2 && s.state().phase() == Phase::idle && !s.isStartUnderWay(); }));
        // Whatever resumes last must not bring the store out of idle again, so the phase is
        // watched a little longer.
        EXPECT_TRUE(holdsFor(500, [&] { return s.state().phase() == Phase::idle; }));
        // A stop during the start skips the recording phase altogether; a stop after it passes
        // through all four.
        const QList<Phase> expected = when == StoppingInputs::When::duringStart
            ? QList<Phase>{Phase::starting, Phase::stopping, Phase::idle}
            : QList<Phase>{Phase::starting, Phase::recording, Phase::stopping, Phase::idle};
        EXPECT_EQ(phases, expected);
        EXPECT_EQ(s.state().statusMessage(), QStringLiteral("The capture stream stopped."));
        EXPECT_EQ(s.hudController().panel(), nullptr);
        EXPECT_EQ(s.areaBorderController().panel(), nullptr);
        EXPECT_EQ(s.cameraController().panel(), nullptr);
        EXPECT_FALSE(s.isTimerRunning());
        EXPECT_EQ(s.recorder(), nullptr);
        EXPECT_TRUE(movies().isEmpty());
        EXPECT_TRUE(jobs().isEmpty());
        // The store goes before this round's locals do, because the connected lambda refers to the
        // list of phases and to the inputs.
        store.reset();
    }
}

// Another file takes the chosen name between the choice and the writing. The start has to fail and
// must not overwrite it.
TEST_F(RecordingStartStopOnDesktop, AFileThatTookTheNameMeanwhileIsLeftAlone)
{
    const QDateTime at(QDate(2026, 1, 31), QTime(14, 5, 9));
    const QString taken = moviePath(QStringLiteral("Recording-2026-01-31-140509.mov"));
    auto inputs = std::make_shared<StoppingInputs>();
    // Runs while the recorder lists its sources, when the name is already chosen but the movie is
    // not yet created. NewOnly creates the file only if it does not exist.
    inputs->beforeWriting = [taken] {
        QFile file(taken);
        if (file.open(QIODevice::NewOnly))
            file.write("someone else's movie");
    };
    RecordingSessionStore::Services racing = services();
    racing.recordingInputs = inputs;
    // The fixed time makes the name known in advance, so the test can occupy exactly that file.
    racing.clock = [at] { return at; };
    RecordingSessionStore& s = makeStore(racing);
    RecordingSetup::Options options = s.setup().options();
    options.countdownSeconds = 0;
    s.setup().setOptions(options);
    s.setup().setSelectedDisplayID(1);

    s.startIfIdle();
    ASSERT_TRUE(waitUntil([&] {
        return s.state().statusMessage().value_or(QString()).startsWith(QStringLiteral("Screen capture error"));
    }));
    ASSERT_TRUE(idleAgain());
    EXPECT_EQ(s.state().statusMessage(),
              QStringLiteral("Screen capture error: File exists. Try the Compatibility Recorder!"));
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The exact bytes show that the file was neither truncated nor replaced.
    EXPECT_EQ(file.readAll(), QByteArray("someone else's movie"));
    EXPECT_FALSE(QFileInfo::exists(RecordingMetadata::sidecarPath(taken)));
    EXPECT_TRUE(jobs().isEmpty());
    EXPECT_FALSE(hudMapped());
}

TEST_F(RecordingStartStopOnDesktop, TheFirstFrameShowsWhatWasBeneathTheCountdown)
{
    // One of our own windows beneath the bubble: it repaints only when this
    // process gets round to it, so a frame taken at once would keep the bubble.
    const QColor backdrop(240, 0, 200);
    // The window bypasses the window manager, so it is placed exactly where the test puts it and
    // gets no frame.
    QWidget beneath;
    beneath.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    QPalette palette;
    palette.setColor(QPalette::Window, backdrop);
    beneath.setPalette(palette);
    beneath.setAutoFillBackground(true);
    QScreen* screen = QGuiApplication::primaryScreen();
    // 400 pixels square and centred, it covers the 170-pixel bubble with 115 pixels to spare on
    // each side.
    QRect centre(QPoint(), QSize(400, 400));
    centre.moveCenter(screen->availableGeometry().center());
    beneath.setGeometry(centre);
    beneath.show();
    // Being mapped does not mean being painted, so the colour is also read back from the screen.
    ASSERT_TRUE(waitUntil([&] {
        return x11.isViewable(quint32(beneath.winId()))
               && screen->grabWindow(0, centre.center().x(), centre.center().y(), 1, 1).toImage().pixelColor(0, 0) == backdrop;
    }));

    // Keeps the pointer and anything drawn with it out of the square examined below.
    movePointer(QPoint(5, 5));
    RecordingSessionStore& s = launch();
    RecordingSetup::Options options = s.setup().options();
    options.countdownSeconds = 1;
    options.includeSystemAudio = false;
    s.setup().setOptions(options);
    s.startIfIdle();
    ASSERT_TRUE(waitUntil([&] { return s.state().phase() == Phase::recording; }, 15000));
    ASSERT_TRUE(holdsFor(1500, [&] { return s.state().phase() == Phase::recording; }));
    s.stopIfRecording();
    ASSERT_TRUE(idleAgain());
    ASSERT_EQ(movies().size(), 1);
    const QList<MovieDecoding::Frame> frames = MovieDecoding::videoFrames(moviePath(movies().first()));
    ASSERT_FALSE(frames.isEmpty());
    const QImage first = frames.first().image;
    // The movie may be scaled; the bubble's square (170 px) at the screen's middle, in movie pixels.
    const double scale = double(first.width()) / screen->geometry().width();
    // 85 is half of the bubble's 170 pixels, so the square begins that far to the left of and
    // above the centre.
    const QRect bubble(QPoint(int((centre.center().x() - 85) * scale), int((centre.center().y() - 85) * scale)),
                       QSize(int(170 * scale), int(170 * scale)));
    int unlike = 0;
    // Looks at every second pixel in both directions, which is enough to find a bubble and a
    // quarter of the work.
    for (int y = bubble.top(); y <= bubble.bottom(); y += 2) {
        for (int x = bubble.left(); x <= bubble.right(); x += 2) {
            // The three channel differences are added up, and up to 60 passes as loss from
            // encoding. White against the backdrop of 240, 0, 200 gives 15 + 255 + 55 = 325 and is
            // counted.
            const QColor c = first.pixelColor(x, y);
            if (std::abs(c.red() - backdrop.red()) + std::abs(c.green() - backdrop.green())
                    + std::abs(c.blue() - backdrop.blue()) > 60)
                ++unlike;
        }
    }
    EXPECT_EQ(unlike, 0) << "pixels of the countdown in the first frame";
}

// The recording bar over another program's window of one colour, then over
// the bare desktop of one colour, with no compositor: where the bar shows,
// the first, middle and last frames hold what lies beneath it.
TEST_F(RecordingStartStopOnDesktop, TheRecordingShowsWhatLiesBeneathTheBar)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    // Reads one pixel from the screen as shown, whichever window it belongs to; window id 0 stands
    // for the whole screen.
    const auto shownAt = [&](const QPoint& p) { return screen->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixelColor(0, 0); };
    // The far corner is away from the area where the bar is looked for.
    movePointer(whole.bottomRight() - QPoint(5, 5));
    RecordingSessionStore& s = launch();
    RecordingSetup::Options options = s.setup().options();
    options.countdownSeconds = 0;
    options.includeSystemAudio = false;
    s.setup().setOptions(options);
    // Resets the root window however the test ends, since a failed assertion leaves the function
    // early.
    const auto restoreDesktop = qScopeGuard([] { run(QStringLiteral("xsetroot"), {QStringLiteral("-def")}); });

    for (const bool overWindow : {true, false}) {
        SCOPED_TRACE(overWindow ? "over a window" : "over the desktop");
        const QColor colour = overWindow ? QColor(30, 160, 90) : QColor(70, 100, 170);
        // Smaller than the screen, which the window manager would raise above everything as full-screen.
        const QRect beneath = whole.adjusted(200, 0, -200, -whole.height() / 2);
        QProcess solid;
        // Declared after the process, so it runs before the process object is destroyed, at the
        // end of each round. In the desktop round nothing was started and there is nothing to end.
        const auto stopSolid = qScopeGuard([&] {
            solid.kill();
            solid.waitForFinished(5000);
        });
        if (overWindow) {
            // The colour's name begins with a hash sign, which mid(1) cuts off for the helper's
            // argument.
            solid.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora-test-xclient"),
                        {QStringLiteral("solid"), QString::number(beneath.x()), QString::number(beneath.y()),
                         QString::number(beneath.width()), QString::number(beneath.height()), colour.name().mid(1)});
        } else {
            // A plain colour, as most window managers leave the root: no desktop picture is published.
            run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), colour.name()});
        }
        ASSERT_TRUE(waitUntil([&] { return shownAt(beneath.center()) == colour; }));

        s.startIfIdle();
        ASSERT_TRUE(waitUntil([&] { return s.state().phase() == Phase::recording && hudMapped(); }, 15000));
        const QRect bar = geometryOnRoot(quint32(s.hudController().panel()->winId()));
        // If the bar reached beyond the coloured area, something else would lie behind it and the
        // comparison below would mean nothing.
        ASSERT_TRUE(beneath.contains(bar));
        // The bar is on the screen, over what lies beneath it, while the movie is made.
        ASSERT_TRUE(waitUntil([&] { return shownAt(bar.center()) != colour; }));
        ASSERT_TRUE(holdsFor(2000, [&] { return s.state().phase() == Phase::recording; }));
        s.stopIfRecording();
        ASSERT_TRUE(idleAgain());
        // The finished recording opens in the editor, which would be in the next one.
        ASSERT_TRUE(waitUntil([&] { return !editors.windows().isEmpty(); }));
        for (const QUrl& url : editors.windows().keys())
            editors.close(url);
        // The editor has to be off the screen, not merely closed, before the next round begins.
        ASSERT_TRUE(waitUntil([&] { return shownAt(beneath.center()) == colour; }));

        // Names carry the time down to the second and each recording lasts more than two, so the
        // last name belongs to this round.
        const QList<MovieDecoding::Frame> frames = MovieDecoding::videoFrames(moviePath(movies().last()));
        ASSERT_GE(frames.size(), 3);
        // The first frame would show a bar that was hidden too late, the last one a bar that came
        // back while stopping.
        for (const qsizetype index : {qsizetype(0), frames.size() / 2, frames.size() - 1}) {
            const QImage& frame = frames[index].image;
            const double scale = double(frame.width()) / whole.width();
            // Takes a point on the screen to one in the movie: first relative to the screen's
            // corner, then scaled.
            const auto inMovie = [&](const QPoint& p) {
                return QPoint(int((p.x() - whole.x()) * scale), int((p.y() - whole.y()) * scale));
            };
            // The colour as the movie holds it, well away from the bar.
            const QColor held = frame.pixelColor(inMovie(QPoint(beneath.center().x(), beneath.bottom() - 20)));
            // Checks the reference colour itself against the colour drawn. Otherwise a movie of
            // nothing but black would match itself and pass.
            EXPECT_LE(std::abs(held.red() - colour.red()) + std::abs(held.green() - colour.green())
                          + std::abs(held.blue() - colour.blue()),
                      60);
            // The lower right corner of a QRect is its last pixel inside, so one is added before
            // scaling to keep the bar's edge from being rounded away.
            const QRect barInMovie(inMovie(bar.topLeft()), inMovie(bar.bottomRight() + QPoint(1, 1)));
            int unlike = 0;
            // Unlike the check for the countdown, this one visits each pixel, since lines of the
            // bar may be a single pixel wide.
            for (int y = barInMovie.top(); y <= barInMovie.bottom(); ++y) {
                for (int x = barInMovie.left(); x <= barInMovie.right(); ++x) {
                    const QColor c = frame.pixelColor(x, y);
                    // Room for the encoder's rounding of a flat colour, none for anything drawn.
                    if (std::abs(c.red() - held.red()) + std::abs(c.green() - held.green())
                            + std::abs(c.blue() - held.blue())
                        > 12)
                        ++unlike;
                }
            }
            EXPECT_EQ(unlike, 0) << "pixels of the bar in frame " << index << " of " << frames.size() << ", at "
                                 << frames[index].seconds << " s";
        }
    }
}

// Sound is asked for but cannot be had. The recording has to go on as video alone, and the reason
// has to appear while it runs and again when it is saved.
TEST_F(RecordingStartStopOnDesktop, SystemAudioWithoutASoundServerRecordsVideoAndSaysSo)
{
    // No sound server where the recorder looks for one.
    const QByteArray server = qgetenv("PULSE_SERVER");
    // A path in the temporary home where no socket exists, so connecting fails regardless of any
    // server on the machine.
    qputenv("PULSE_SERVER", "unix:" + place.home.path().toUtf8() + "/no-such-sound-server");
    // The other tests share the suite's server through this variable, so it is put back however
    // this test ends.
    const auto restore = qScopeGuard([&] { qputenv("PULSE_SERVER", server); });

    RecordingSessionStore& s = launch();
    RecordingSetup::Options options = s.setup().options();
    options.countdownSeconds = 0;
    options.includeSystemAudio = true;
    s.setup().setOptions(options);
    s.startIfIdle();
    ASSERT_TRUE(waitUntil([&] { return s.state().phase() == Phase::recording; }));
    ASSERT_EQ(movies().size(), 1);
    const QString name = movies().first();
    const QString problem = QStringLiteral("System audio could not be recorded: No sound server is running.");
    // The problem follows the usual message instead of replacing it, so the file name stays
    // visible.
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Recording to %1… %2").arg(name, problem));
    ASSERT_TRUE(waitUntil([&] { return toasts.view() != nullptr; }));
    EXPECT_EQ(toasts.view()->content().title, problem);

    ASSERT_TRUE(holdsFor(1500, [&] { return s.state().phase() == Phase::recording; }));
    s.stopIfRecording();
    ASSERT_TRUE(idleAgain());
    ASSERT_TRUE(
        waitUntil([&] { return s.state().statusMessage().value_or(QString()).startsWith(QStringLiteral("Saved ")); }));
    // The same text is added again to the final message, after the click count, which is zero
    // because the test did not click.
    EXPECT_EQ(s.state().statusMessage(), QStringLiteral("Saved %1 (0 clicks tracked). %2").arg(name, problem));
    // The whole list of streams is compared, so an empty sound track in the movie would fail here.
    EXPECT_EQ(streams(moviePath(name)).trimmed(), QStringLiteral("h264|video")) << streams(moviePath(name)).toStdString();
}

} // namespace

} // namespace RecordingStartStopOnDesktopTestFile
