// The editor's actions on real recordings: zooms and masks at the playhead,
// auto-zoom, the auto-blur scan, transcription (with a transcriber the test
// drives), caption files and the video export, recorded in a real job engine.
#include "framework/jobs/JobEngineFixture.h"
#include "framework/movie/MovieFixtures.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "support/BackgroundPools.h"
#include "support/ViewServices.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioIconButton.h"
#include "video/editor/PlayheadClock.h"
#include "video/editor/VideoStudioEditorView.h"
#include "video/engine/AutoZoomGenerator.h"
#include "video/engine/CaptionSubtitles.h"
#include "video/engine/RecordingAnalysis.h"
#include "video/engine/TranscriberError.h"

#include <QFile>
#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace EditorActionsTestFile {

namespace {

// Absolute path handed to the drawtext filter in the auto-blur test, so that test depends on the
// font being installed exactly here.
const QString kFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// A file that cannot be opened gives the same empty array as an empty file. A check for empty
// contents therefore needs a separate check that the file exists, as the empty SRT case below has.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lets work that the view started finish and its answers arrive.
void settleWork()
{
    // The pools come first because the workers post their answers to this thread. Draining the
    // event queue before they finish would miss answers posted afterwards.
    waitForBackgroundPools();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Makes a new id on every call, so a test that later compares captions keeps the list it built
// here instead of building an equal-looking one again.
CaptionCue cue(double start, double end, const QString& text)
{
    return CaptionCue{QUuid::createUuid(), start, end, text};
}

// What the save chooser was offered, and what it answers.
struct Chooser {
    // Empty stands for a dismissed dialog. It is read at the moment the chooser is called, so a
    // test can change it between two actions on the same view.
    std::optional<QString> answer;
    // Grows together with types, one entry per call of the chooser, so the last entries of both
    // describe the latest dialog.
    QStringList proposed;
    QList<ImageSaveDialog::FileType> types;
};

// The views are locals of the test bodies while the chooser and the statuses belong to the
// fixture. The lambdas that capture the fixture therefore stay valid for as long as a view can
// call them.
class EditorActions : public JobEngineFixture {
protected:
    ManualPurgeScheduler time;
    Chooser chooser;
    QStringList statuses;

    void SetUp() override
    {
        // The base set-up has to run before the engine is started, and the engine has to be there
        // before a view is opened, because services() takes its raw pointer at that moment.
        JobEngineFixture::SetUp();
        startEngine();
    }

    QString folder() const { return home.path(); }

    // A picture-only movie of exactly that length.
    QString movie(const QString& name, const QString& seconds)
    {
        // The length is text because it is spliced into the filter description. At 10 frames a
        // second a frame lasts 0.1 s, so lengths should be multiples of that: 5.5 gives 55 frames.
        // The yuv420p format needs even dimensions, which 64x36 satisfies.
        return MovieFixtures::makeFromSources(
            home.path() + QLatin1Char('/') + name,
            {QStringLiteral("color=c=gray:s=64x36:r=10:d=") + seconds},
            {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    }

    // Sets what the tests share and leaves the other members at their defaults. A test that
    // replaces the export, the transcriber or the frame scan changes the returned copy and passes
    // it to open().
    VideoEditActions::ActionServices services()
    {
        VideoEditActions::ActionServices s;
        // Borrowed pointer: the fixture keeps ownership of the engine.
        s.jobEngine = engine.get();
        // Stands in for the save dialog. It notes the proposal before answering, so a dismissed
        // dialog is recorded as well.
        s.chooseSavePath = [this](QWidget*, const QString& proposed, ImageSaveDialog::FileType type) {
            chooser.proposed << proposed;
            chooser.types << type;
            return chooser.answer;
        };
        // With no custom folder the proposed path is beside the recording, which the caption and
        // export tests compare against.
        s.customOutputFolder = [] { return std::optional<QString>(); };
        return s;
    }

    // Opens a recording and returns once its document is loaded. Services passed in replace the
    // fixture's own entirely, so callers start from services() and change what they need.
    std::unique_ptr<VideoStudioEditorView> open(const QString& path,
                                                std::optional<VideoEditActions::ActionServices> given = {})
    {
        auto view = std::make_unique<VideoStudioEditorView>(QUrl::fromLocalFile(path), time);
        view->actions().setActionServices(given ? std::move(*given) : services());
        // Connected before the wait so that a message set during loading is caught too. A cleared
        // status is recorded as an empty string. The lambda takes the raw pointer because the
        // local unique_ptr is moved out on return, and the view as context object ends the
        // connection with it.
        QObject::connect(&view->document(), &VideoEditDocument::statusTextChanged, view.get(),
                         [this, v = view.get()] { statuses << v->document().statusText().value_or(QString()); });
        // An ASSERT cannot be used here, since it returns without a value and this function
        // returns one. A failed load is reported and the test carries on with the view.
        EXPECT_TRUE(waitUntil([&] { return view->document().isLoaded(); }, 20000));
        return view;
    }

    // Gives null for no job and also for several, so a non-null result proves that exactly one was
    // recorded. Callers must check it before use.
    const Job* onlyJob() const { return engine->jobs().size() == 1 ? engine->jobs().constFirst() : nullptr; }
};

// The play button's symbol stands out from its fill in both schemes.
TEST_F(EditorActions, ThePlayButtonReadsInBothSchemes)
{
    auto view = open(movie(QStringLiteral("play.mov"), QStringLiteral("2")));
    auto* play = view->findChild<StudioIconButton*>(QStringLiteral("playButton"));
    ASSERT_TRUE(play);
    ViewServices services;
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        services.theme.setAppearance(appearance);
        // The palette is handed to the view by hand after the switch, so the colours read below
        // belong to the scheme of this round.
        view->setPalette(services.theme.themePalette());
        const QColor fill = play->fillColor();
        const QColor symbol = play->symbolColor();
        // The fill is drawn over the window's background.
        const QColor window = view->palette().color(QPalette::Window);
        // Blends a translucent colour over the window colour, channel by channel. Black at alpha
        // 0.25 over a white window gives 0.75 in each channel, a lightness of about 191. Comparing
        // the raw colours would ignore what shows through.
        const auto over = [&](const QColor& c) {
            const double a = c.alphaF();
            return QColor::fromRgbF(float(c.redF() * a + window.redF() * (1 - a)), float(c.greenF() * a + window.greenF() * (1 - a)),
                                    float(c.blueF() * a + window.blueF() * (1 - a)));
        };
        // Lightness runs from 0 to 255, so the two must differ by more than 100 steps. The
        // absolute value lets the symbol be the lighter one or the darker one.
        EXPECT_GT(std::abs(over(symbol).lightness() - over(fill).lightness()), 100)
            << (appearance == AppAppearance::dark ? "dark " : "light ") << symbol.name().toStdString() << " on "
            << fill.name().toStdString();
    }
    // The loop ends in the dark scheme, so the light one is put back before the services go away.
    services.theme.setAppearance(AppAppearance::light);
}

TEST_F(EditorActions, AddingAtThePlayheadPlacesSelectsAndSorts)
{
    enum class What { zoom, blur, spotlight };
    struct Case {
        const char* length;
        double playhead;
        What what;
        double start, end;
    };
    // The expected values fit one rule. A zoom starts at the playhead but no later than 1.4 s
    // before the end, with that limit held at 0.1 or above, and lasts up to 2.2 s. At 10 of 10 s
    // it starts at 8.6 and 10.8 is cut to 10; at 0.5 of 1 s the limit is 0.1. Masks fit the same
    // shape with 1.2 s and 3 s.
    const Case cases[] = {
        {"10", 0.05, What::zoom, 0.05, 2.25},
        {"10", 10, What::zoom, 8.6, 10},
        {"10", 10, What::blur, 8.8, 10},
        {"10", 4, What::blur, 4, 7},
        {"1", 0.5, What::zoom, 0.1, 1},
        {"1", 0.05, What::zoom, 0.05, 1},
        {"5.5", 4, What::spotlight, 4, 5.5},
    };
    // One view per clip length, shared by the cases of that length, so segments pile up. The blur
    // at 4 s is added after the one at 8.8 s, and the zoom at 0.05 s after the one at 0.1 s, which
    // is what gives the sorting checks something to catch.
    std::map<QString, std::unique_ptr<VideoStudioEditorView>> views;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 s at %2").arg(QLatin1String(c.length)).arg(c.playhead).toStdString());
        // The lookup inserts a null pointer the first time a length is seen. Holding a reference
        // lets the view opened below be stored in the map.
        auto& view = views[QLatin1String(c.length)];
        if (!view)
            view = open(movie(QStringLiteral("clip-%1.mov").arg(QLatin1String(c.length)), QLatin1String(c.length)));
        ASSERT_NEAR(view->document().totalDuration(), QString::fromLatin1(c.length).toDouble(), 0.02);
        // Put back to another tab before the action, so that the tab check afterwards proves this
        // action switched it and not an earlier case.
        view->selection().setInspectorTab(VideoEditSelection::InspectorTab::background);
        view->playhead().setSeconds(c.playhead);
        if (c.what == What::zoom) {
            view->actions().onAddZoomAtPlayhead();
            const QList<ZoomSegment>& zooms = view->document().project().zoomSegments;
            // The new segment is found through the selection, since sorting can put it anywhere in
            // the list. Wrapping each id in an optional lets it be compared with the selection
            // directly; with nothing selected no id matches and the next assertion fails.
            const auto added = std::ranges::find(zooms, view->selection().selectedZoomID(),
                                                 [](const auto& z) { return std::optional(z.id); });
            ASSERT_NE(added, zooms.end());
            EXPECT_NEAR(added->start, c.start, 0.02);
            EXPECT_NEAR(added->end, c.end, 0.02);
            EXPECT_EQ(added->scale, 1.8);
            EXPECT_EQ(std::pair(added->focusX, added->focusY), std::pair(0.5, 0.5));
            EXPECT_TRUE(added->followPointer);
            EXPECT_TRUE(std::ranges::is_sorted(zooms, {}, &ZoomSegment::start));
            EXPECT_EQ(view->selection().inspectorTab(), VideoEditSelection::InspectorTab::zoom);
        } else {
            view->actions().onAddMask(c.what == What::blur ? VideoMaskSegment::Kind::blur
                                                           : VideoMaskSegment::Kind::spotlight);
            const QList<VideoMaskSegment>& masks = view->document().project().masks;
            const auto added = std::ranges::find(masks, view->selection().selectedMaskID(),
                                                 [](const auto& m) { return std::optional(m.id); });
            ASSERT_NE(added, masks.end());
            EXPECT_NEAR(added->start, c.start, 0.02);
            EXPECT_NEAR(added->end, c.end, 0.02);
            // Equality of QRectF is approximate, so the stored numbers need not agree to the last
            // bit. The scale, intensity and corner radius are compared exactly.
            const QRectF expected = c.what == What::blur ? QRectF(0.3, 0.35, 0.36, 0.14)
                                                         : QRectF(0.22, 0.22, 0.56, 0.48);
            EXPECT_EQ(QRectF(added->x, added->y, added->width, added->height), expected);
            EXPECT_EQ(added->label, c.what == What::blur ? QStringLiteral("Blur") : QStringLiteral("Spotlight"));
            EXPECT_EQ(std::pair(added->intensity, added->cornerRadius), std::pair(0.72, 8.0));
            EXPECT_TRUE(std::ranges::is_sorted(masks, {}, &VideoMaskSegment::start));
            EXPECT_EQ(view->selection().inspectorTab(), VideoEditSelection::InspectorTab::masks);
        }
    }
    // Nothing here said anything.
    EXPECT_TRUE(statuses.isEmpty()) << statuses.join(QLatin1Char('|')).toStdString();
}

TEST_F(EditorActions, AutoZoomComesFromTheRecordedClicksAndNeedsThem)
{
    // No metadata is saved for this movie, so there are no clicks to build zooms from. The action
    // must then leave the project and the status alone.
    const QString bare = movie(QStringLiteral("bare.mov"), QStringLiteral("6"));
    auto view = open(bare);
    // A copy, not a reference, so that a change made by the action would show in the comparison.
    const VideoEditProject before = view->document().project();
    view->actions().onRegenerateAutoZoom();
    EXPECT_EQ(view->document().project(), before);
    EXPECT_FALSE(view->document().statusText());
    // The view is never shown, so isVisible() would be false whatever the button's own state.
    // isHidden() tells whether the button itself was hidden.
    EXPECT_TRUE(view->autoZoomButton()->isHidden());
    view.reset();

    const QString clicked = movie(QStringLiteral("clicked.mov"), QStringLiteral("6"));
    RecordingMetadata metadata;
    metadata.clicks = {RecordedClick{1.0, 0.2, 0.3, 0}, RecordedClick{4.0, 0.7, 0.6, 0}};
    // Has to be on disk before the view opens, because the button's visibility and click count are
    // checked right after opening.
    ASSERT_TRUE(metadata.save(clicked));
    view = open(clicked);
    EXPECT_FALSE(view->autoZoomButton()->isHidden());
    EXPECT_EQ(view->autoZoomButton()->text(), QStringLiteral("Auto-Zoom (2 clicks)"));
    VideoEditProject cleared = view->document().project();
    // Emptied, along with the selection, so that the zooms and the selected id checked below can
    // come from nothing but the button.
    cleared.zoomSegments.clear();
    view->document().setProject(cleared);
    view->selection().setSelectedZoomID(std::nullopt);
    view->autoZoomButton()->click();
    // The generator is called directly with the same clicks, the document's own duration and a
    // scale of 1.8. The test thus checks what the view passes to it and what it does with the
    // result, not the generator's choices.
    const QList<ZoomSegment> expected = AutoZoomGenerator::generate(metadata.clicks, view->document().totalDuration(),
                                                                    1.8);
    const QList<ZoomSegment>& zooms = view->document().project().zoomSegments;
    // Two empty lists would agree, and the check on the first zoom below needs an element.
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_EQ(zooms.size(), expected.size());
    for (qsizetype i = 0; i < zooms.size(); ++i) {
        ZoomSegment same = expected[i];
        // The two sets of zooms were generated separately and have their own ids. Copying the id
        // across lets one comparison cover the remaining fields.
        same.id = zooms[i].id;
        EXPECT_EQ(zooms[i], same);
    }
    EXPECT_EQ(view->selection().selectedZoomID(), zooms.constFirst().id);
    // Unlike adding a zoom at the playhead, this selects the first zoom without switching to the
    // zoom tab.
    EXPECT_EQ(view->selection().inspectorTab(), VideoEditSelection::InspectorTab::background);
    EXPECT_FALSE(view->document().statusText());
}

TEST_F(EditorActions, CaptionFilesAreTheSubtitleDocumentsOfTheEdit)
{
    const QString recording = movie(QStringLiteral("Demo.mov"), QStringLiteral("8"));
    auto view = open(recording);
    VideoEditProject edited = view->document().project();
    // With a trim start of 1 and double speed, the first cue moves from 2 to (2 - 1) / 2 = 0.5 s
    // and from 3.5 to (3.5 - 1) / 2 = 1.25 s. The SRT text below spells out these times.
    edited.captions = {cue(2, 3.5, QStringLiteral("Hello there")), cue(4, 6, QStringLiteral("Second line"))};
    edited.trimStart = 1;
    edited.playbackSpeed = 2;
    view->document().setProject(edited);

    struct Case {
        SubtitleExportFormat format;
        QString name;
        QString kind;
    };
    for (const Case& c : {Case{SubtitleExportFormat::srt, QStringLiteral("Demo.srt"), QStringLiteral("SRT")},
                          Case{SubtitleExportFormat::vtt, QStringLiteral("Demo.vtt"), QStringLiteral("VTT")}}) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = folder() + QLatin1Char('/') + c.name;
        chooser.answer = path;
        c.format == SubtitleExportFormat::srt ? view->actions().onExportSRT() : view->actions().onExportVTT();
        EXPECT_EQ(chooser.proposed.constLast(), path) << "proposed beside the recording";
        EXPECT_EQ(chooser.types.constLast(), ImageSaveDialog::FileType::anyFile);
        EXPECT_EQ(fileBytes(path), subtitleDocument(edited.captions, c.format, 1, edited.trimEnd, 2).toUtf8());
        // The comparison above takes its expected text from subtitleDocument() itself. This
        // literal pins the format and the time arithmetic independently of that function.
        if (c.format == SubtitleExportFormat::srt) {
            EXPECT_TRUE(fileBytes(path).startsWith("1\n00:00:00,500 --> 00:00:01,250\nHello there\n\n2\n"));
        }
        EXPECT_EQ(view->document().statusText(), QStringLiteral("Saved ") + c.name);
        ASSERT_FALSE(engine->jobs().isEmpty());
        // The newest job is at the front: in the second round this is the VTT save although the
        // SRT job is still listed.
        const Job* job = engine->jobs().constFirst();
        EXPECT_EQ(job->title(), QStringLiteral("Save %1 — %2").arg(c.kind, c.name));
        EXPECT_EQ(job->toolID(), QStringLiteral("video.record-screen"));
        ASSERT_EQ(job->outputs().size(), 1);
        EXPECT_EQ(job->outputs().constFirst().url, QUrl::fromLocalFile(path));
        EXPECT_EQ(job->outputs().constFirst().kind, ArtifactKind::file);
        EXPECT_EQ(job->outputs().constFirst().note, c.kind);
    }
    EXPECT_EQ(engine->jobs().size(), 2);

    // No captions: still a file, empty or the header alone.
    edited.captions.clear();
    view->document().setProject(edited);
    chooser.answer = folder() + QStringLiteral("/empty.srt");
    view->actions().onExportSRT();
    // Needed because fileBytes() returns an empty array for a missing file as well.
    EXPECT_TRUE(QFile::exists(*chooser.answer));
    EXPECT_EQ(fileBytes(*chooser.answer), QByteArray());
    chooser.answer = folder() + QStringLiteral("/empty.vtt");
    view->actions().onExportVTT();
    EXPECT_EQ(fileBytes(*chooser.answer), QByteArray("WEBVTT\n\n"));

    // Dismissed: nothing.
    const qsizetype jobsBefore = engine->jobs().size();
    // Counts are compared instead of checking for empty lists, because the saves above have
    // already left jobs and messages.
    const qsizetype statusesBefore = statuses.size();
    chooser.answer.reset();
    view->actions().onExportSRT();
    EXPECT_EQ(engine->jobs().size(), jobsBefore);
    EXPECT_EQ(statuses.size(), statusesBefore);
}

TEST_F(EditorActions, CaptionSavesThatCannotBeWrittenOrWouldReplaceTheRecordingAreRefused)
{
    const QString recording = movie(QStringLiteral("Demo.mov"), QStringLiteral("3"));
    const QString camera = movie(QStringLiteral("Demo-camera.mov"), QStringLiteral("3"));
    const QString link = folder() + QStringLiteral("/link.srt");
    // The link points at the recording under a harmless name, so comparing path strings would not
    // recognise it as the source.
    ASSERT_TRUE(QFile::link(recording, link));
    auto view = open(recording);
    // The camera movie was tied to the recording by its name and place alone; nothing here sets
    // it. Without this pairing the camera case below would not test a source file.
    ASSERT_EQ(view->document().cameraPath(), camera);
    VideoEditProject edited = view->document().project();
    edited.captions = {cue(0.5, 1.5, QStringLiteral("Hi"))};
    view->document().setProject(edited);
    const QByteArray recordingBytes = fileBytes(recording);
    const QByteArray cameraBytes = fileBytes(camera);

    const QString ownSource = QStringLiteral("Save failed: The export destination is one of its own source files.");
    struct Case {
        QString destination;
        std::optional<QString> message; // none: any text after the prefix
    };
    // The first three destinations all lead to a source of the edit and share a fixed message. The
    // last one is in a folder that does not exist, and its reason is not fixed here, so just the
    // prefix and some text after it are required.
    for (const Case& c : {Case{recording, ownSource}, Case{link, ownSource}, Case{camera, ownSource},
                          Case{folder() + QStringLiteral("/missing/Demo.srt"), std::nullopt}}) {
        SCOPED_TRACE(c.destination.toStdString());
        chooser.answer = c.destination;
        view->actions().onExportSRT();
        ASSERT_TRUE(view->document().statusText());
        if (c.message) {
            EXPECT_EQ(*view->document().statusText(), *c.message);
        } else {
            EXPECT_TRUE(view->document().statusText()->startsWith(QStringLiteral("Save failed: ")));
            EXPECT_GT(view->document().statusText()->size(), QStringLiteral("Save failed: ").size());
        }
    }
    EXPECT_EQ(fileBytes(recording), recordingBytes);
    EXPECT_EQ(fileBytes(camera), cameraBytes);
    // The recording's bytes would also be unchanged if the save had replaced the link with a new
    // file. This rules that out.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(engine->jobs().isEmpty());
}

TEST_F(EditorActions, VideoExportWritesTheFileAndRecordsOneJob)
{
    const QString recording = MovieFixtures::make(folder() + QStringLiteral("/Demo.mov"), 2, 160, 90);
    auto view = open(recording);
    struct Case {
        VideoExportSettings::Format format;
        QString name;
        ImageSaveDialog::FileType type;
        QString note;
    };
    for (const Case& c : {Case{VideoExportSettings::Format::mp4, QStringLiteral("Demo-studio.mp4"),
                               ImageSaveDialog::FileType::mp4, QStringLiteral("MP4 (H.264)")},
                          Case{VideoExportSettings::Format::gif, QStringLiteral("Demo-studio.gif"),
                               ImageSaveDialog::FileType::gif, QStringLiteral("GIF (15 fps)")}}) {
        SCOPED_TRACE(c.name.toStdString());
        // Finished jobs are cleared so that onlyJob() can find exactly one in the second round
        // too.
        engine->clearFinishedJobs();
        statuses.clear();
        VideoEditProject edited = view->document().project();
        edited.exportSettings.format = c.format;
        view->document().setProject(edited);
        const QString path = folder() + QLatin1Char('/') + c.name;
        chooser.answer = path;
        view->actions().onExportVideo();
        EXPECT_EQ(chooser.proposed.constLast(), path);
        EXPECT_EQ(chooser.types.constLast(), c.type) << "the dialog offers only the export's type";
        // The action returns while the export is still under way, so the busy flag and the zero
        // progress are checked before the wait lets events in.
        EXPECT_TRUE(view->actions().isExporting());
        EXPECT_EQ(view->actions().exportProgress(), 0);
        ASSERT_TRUE(waitUntil([&] { return !view->actions().isExporting(); }, 60000));
        // Compares the whole list, so a repeated message or an extra one during progress fails as
        // well as a wrong order.
        EXPECT_EQ(statuses, QStringList({QStringLiteral("Exporting %1…").arg(c.name),
                                         QStringLiteral("Export complete: %1").arg(c.name)}));
        EXPECT_EQ(view->actions().exportProgress(), 1.0);
        EXPECT_GT(QFileInfo(path).size(), 0);
        const Job* job = onlyJob();
        ASSERT_TRUE(job);
        EXPECT_EQ(job->title(), QStringLiteral("Export Video — %1").arg(c.name));
        EXPECT_EQ(job->toolID(), QStringLiteral("video.record-screen"));
        ASSERT_EQ(job->outputs().size(), 1);
        EXPECT_EQ(job->outputs().constFirst().url, QUrl::fromLocalFile(path));
        EXPECT_EQ(job->outputs().constFirst().kind, ArtifactKind::video);
        EXPECT_EQ(job->outputs().constFirst().note, c.note);
    }
    // The file name alone proves nothing about the contents, so the codec is read from the written
    // file.
    EXPECT_EQ(MovieFixtures::stream(MovieFixtures::probe(folder() + QStringLiteral("/Demo-studio.gif")),
                                    QStringLiteral("video"))
                  .value(QStringLiteral("codec_name"))
                  .toString(),
              QStringLiteral("gif"));

    // A dismissed dialog changes nothing.
    engine->clearFinishedJobs();
    statuses.clear();
    chooser.answer.reset();
    view->actions().onExportVideo();
    EXPECT_FALSE(view->actions().isExporting());
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(engine->jobs().isEmpty());
}

TEST_F(EditorActions, ACancelledExportSaysSoOnceAndRecordsNothing)
{
    const QString recording = MovieFixtures::make(folder() + QStringLiteral("/Demo.mov"), 6, 320, 180);
    // The real export, held at its start until the test has cancelled it.
    QSemaphore mayRun;
    // Raised by the worker as its last step before returning. The test waits on this count because
    // the view stops exporting as soon as it is cancelled, perhaps long before the worker is done.
    std::atomic<int> returned = 0;
    // Written before the count goes up, so once the test sees the new count this value belongs to
    // the run that has just ended.
    std::atomic<bool> sawStop = false;
    auto s = services();
    // Captures the semaphore and counters by reference for use on a worker. They are declared
    // before the view and the test waits for each run to return, so they outlive their use.
    s.exportVideo = [&](const QString& video, const std::optional<QString>& camera,
                        const std::optional<RecordingMetadata>& metadata, const VideoEditProject& project,
                        const QString& output, const EditExportProgress& progress, std::stop_token stop) {
        mayRun.acquire();
        // Reported after the test has cancelled, which makes it a late progress value that must
        // not reach the view.
        progress(0.5);
        // The real export runs with a token that has already been stopped, so its own handling of
        // cancellation is tested too.
        auto result = exportEditedVideo(video, camera, metadata, project, output, progress, stop);
        sawStop = stop.stop_requested();
        ++returned;
        return result;
    };
    auto view = open(recording, std::move(s));
    QList<double> progressSeen;
    QObject::connect(&view->actions(), &VideoEditActions::exportingChanged, view.get(),
                     [&] { progressSeen << view->actions().exportProgress(); });

    // From the button.
    chooser.answer = folder() + QStringLiteral("/Demo-studio.mp4");
    view->actions().onExportVideo();
    view->actions().onCancelExport();
    // Released after the cancellation, never before. Otherwise the export could report progress,
    // or even finish, before the stop was requested.
    mayRun.release();
    ASSERT_TRUE(waitUntil([&] { return returned == 1; }, 30000));
    // A late progress value or a second message would still be queued when the worker returns.
    // Delivering it now lets the checks below see it.
    settleWork();
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(statuses, QStringList({QStringLiteral("Exporting Demo-studio.mp4…"), QStringLiteral("Export cancelled.")}));
    EXPECT_FALSE(view->actions().isExporting());
    EXPECT_EQ(view->actions().exportProgress(), 0);
    EXPECT_FALSE(progressSeen.contains(0.5)) << "a cancelled export's progress landed";
    EXPECT_TRUE(engine->jobs().isEmpty());

    // A new request stops the running export even when its dialog is then dismissed;
    // that export's own cancellation is what the user reads.
    statuses.clear();
    // The chooser still answers with the path from the first part, so this starts a second run,
    // which again stops at the semaphore.
    view->actions().onExportVideo();
    chooser.answer.reset();
    // This request meets a dismissed dialog and starts no run. One release below is therefore
    // enough, and the count ends at 2.
    view->actions().onExportVideo();
    mayRun.release();
    ASSERT_TRUE(waitUntil([&] { return returned == 2; }, 30000));
    settleWork();
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(statuses, QStringList({QStringLiteral("Exporting Demo-studio.mp4…"), QStringLiteral("Export cancelled.")}));
    EXPECT_FALSE(view->actions().isExporting());
    EXPECT_TRUE(engine->jobs().isEmpty());
    // Both cancelled runs were given this path, so neither may leave a partial file behind.
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/Demo-studio.mp4")));
}

// A transcriber whose runs wait for the test: run i, once released, reports
// its progress and returns its answer.
struct HeldTranscriber {
    struct Run {
        double progress = 0;
        std::expected<QList<CaptionCue>, JobError> answer;
    };
    // Read on the workers without a lock, so changing it while a run is active would be a race.
    QList<Run> runs; // set before the first run
    // One gate per run, which lets the test choose the order in which overlapping runs answer. A
    // fifth run would make at() throw. A fixed array is used because semaphores can be neither
    // copied nor moved.
    std::array<QSemaphore, 4> release;
    // Gains one permit per run that has begun, so the test can wait until a run has really reached
    // its worker.
    QSemaphore entered;
    std::atomic<int> started = 0;
    std::atomic<int> returned = 0;

    // The returned function captures this object, which must outlive the view using it. It ignores
    // the stop token on purpose: a cancelled run still reports and answers, and the view has to
    // discard that itself.
    auto service()
    {
        return [this](const QString&, SubtitleLanguage, const WordTimestampTranscriber::Progress& progress,
                      std::stop_token) -> std::expected<QList<CaptionCue>, JobError> {
            // The atomic increment gives overlapping runs different numbers. It comes before the
            // permit below, so once the test has seen a run enter, the next one is sure to get the
            // next number.
            const int run = started++;
            entered.release();
            release.at(run).acquire();
            progress(runs.at(run).progress);
            // Counted after the progress report but before the answer is handed back, so a waiting
            // test knows the progress was reported but not that the answer has arrived.
            ++returned;
            return runs.at(run).answer;
        };
    }
};

TEST_F(EditorActions, OnlyTheLatestTranscriptionLands)
{
    const QString recording = movie(QStringLiteral("talk.mov"), QStringLiteral("4"));
    HeldTranscriber transcriber;
    const QList<CaptionCue> first = {cue(0, 1, QStringLiteral("stale"))};
    const QList<CaptionCue> second = {cue(0.5, 1.5, QStringLiteral("one")), cue(2, 3, QStringLiteral("two"))};
    transcriber.runs = {{0.5, first}, {0.6, second}};
    auto s = services();
    s.transcribe = transcriber.service();
    auto view = open(recording, std::move(s));
    QList<double> progressSeen;
    QObject::connect(&view->actions(), &VideoEditActions::transcriptionChanged, view.get(),
                     [&] { progressSeen << view->actions().transcribeProgress(); });
    VideoEditProject before = view->document().project();
    // Present beforehand so that the final check proves the captions were replaced, not added to.
    before.captions = {cue(0, 2, QStringLiteral("typed by hand"))};
    view->document().setProject(before);

    view->actions().onTranscribe();
    EXPECT_TRUE(view->actions().isTranscribing());
    EXPECT_EQ(view->actions().transcribeProgress(), 0.04);
    // Makes sure the first request has taken run 0 before it is cancelled. Without the wait the
    // second request could take that number and receive the stale answer.
    ASSERT_TRUE(waitUntil([&] { return transcriber.entered.tryAcquire(); }));
    view->actions().onCancelTranscribe();
    EXPECT_FALSE(view->actions().isTranscribing());
    EXPECT_EQ(view->actions().transcribeProgress(), 0);
    view->actions().onTranscribe();
    ASSERT_TRUE(waitUntil([&] { return transcriber.entered.tryAcquire(); }));

    // The first run answers while the second still runs: its progress is already queued when it returns.
    transcriber.release[0].release();
    ASSERT_TRUE(waitUntil([&] { return transcriber.returned == 1; }));
    // Delivers the first run's 0.5 if it was queued. The progress must stay at 0.04, the starting
    // value of the second run.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->actions().transcribeProgress(), 0.04);
    EXPECT_TRUE(view->actions().isTranscribing());
    transcriber.release[1].release();
    ASSERT_TRUE(waitUntil([&] { return !view->actions().isTranscribing(); }));
    // The loop above can end as soon as the second answer lands. Settling gives any leftover of
    // the first run its chance to arrive before the captions are compared.
    settleWork();

    EXPECT_EQ(view->document().project().captions, second);
    EXPECT_EQ(view->actions().transcribeProgress(), 1.0);
    // Start, cancel, second start, the second run's report and its completion. The first run's 0.5
    // is absent because that run had already been cancelled when it reported.
    EXPECT_EQ(progressSeen, QList<double>({0.04, 0, 0.04, 0.6, 1.0}));
    EXPECT_EQ(statuses, QStringList({QStringLiteral("Transcribing audio locally…"),
                                     QStringLiteral("Transcription cancelled."),
                                     QStringLiteral("Transcribing audio locally…"),
                                     QStringLiteral("Generated 2 caption cues.")}));
}

TEST_F(EditorActions, TranscriptionWithoutSpeechEmptiesTheCaptionsAndAFailureKeepsThem)
{
    const QString recording = movie(QStringLiteral("quiet.mov"), QStringLiteral("3"));
    HeldTranscriber transcriber;
    const TranscriberError denied(TranscriberError::Code::permissionDenied);
    // The first run fails and the second succeeds with an empty list, two outcomes that must be
    // told apart: an error leaves the captions alone, while an empty answer replaces them.
    transcriber.runs = {{0.3, std::unexpected(JobError::failure(denied))}, {0.3, QList<CaptionCue>{}}};
    auto s = services();
    s.transcribe = transcriber.service();
    auto view = open(recording, std::move(s));
    VideoEditProject before = view->document().project();
    before.captions = {cue(0, 2, QStringLiteral("kept"))};
    view->document().setProject(before);

    // Both gates are opened in advance because the order of answers does not matter here; the
    // second request is made after the first has finished.
    transcriber.release[0].release();
    transcriber.release[1].release();
    view->actions().onTranscribe();
    ASSERT_TRUE(waitUntil([&] { return !view->actions().isTranscribing(); }));
    EXPECT_EQ(view->document().statusText(), denied.localizedMessage());
    // A failure puts the progress back to 0, while the successful empty answer below leaves it at
    // 1.0.
    EXPECT_EQ(view->actions().transcribeProgress(), 0);
    EXPECT_EQ(view->document().project().captions, before.captions);

    view->actions().onTranscribe();
    ASSERT_TRUE(waitUntil([&] { return !view->actions().isTranscribing(); }));
    EXPECT_EQ(view->document().statusText(), QStringLiteral("Generated 0 caption cues."));
    EXPECT_TRUE(view->document().project().captions.isEmpty());
    EXPECT_EQ(view->actions().transcribeProgress(), 1.0);
}

TEST_F(EditorActions, AutoBlurMasksTheAddressUnderThePlayheadWithOneScan)
{
    // Large black letters on a plain white frame give the text recognition an easy target. The
    // text stays on screen for the whole clip, so it is there at any playhead position.
    const QString text = QStringLiteral("drawtext=fontfile=%1:fontsize=56:fontcolor=black:x=80:y=160:text=%2")
                             .arg(kFont, QStringLiteral("alice@example.com"));
    const QStringList encode{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                             QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    const QString address = MovieFixtures::makeFromSources(
        folder() + QStringLiteral("/address.mov"), {QStringLiteral("color=c=white:s=1280x720:r=5:d=8,") + text}, encode);
    const QString blank = MovieFixtures::makeFromSources(
        folder() + QStringLiteral("/blank.mov"), {QStringLiteral("color=c=0x336699:s=640x360:r=5:d=3")}, encode);
    // Atomic because the scan may be counted on a worker while the test reads it here.
    std::atomic<int> scans = 0;
    // Builds new services for each view and wraps the real frame scan, so the result is genuine
    // and only the number of calls is added.
    const auto counted = [&] {
        auto s = services();
        s.scanFrame = [&](const QString& path, double t, double duration) {
            ++scans;
            return scanFrameForPrivacyMasks(path, t, duration);
        };
        return s;
    };

    auto view = open(address, counted());
    view->playhead().setSeconds(3);
    view->actions().onAutoBlurPII();
    EXPECT_TRUE(view->actions().isScanningPII());
    EXPECT_EQ(view->autoBlurButton()->text(), QStringLiteral("Scanning…"));
    EXPECT_FALSE(view->autoBlurButton()->isEnabled());
    // Calls the action directly because the disabled button could not be clicked. A request made
    // during a scan must be ignored, which the count of 1 below confirms.
    view->actions().onAutoBlurPII();
    ASSERT_TRUE(waitUntil([&] { return !view->actions().isScanningPII(); }, 60000));
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(view->document().statusText(), QStringLiteral("Added 1 auto-blur mask."));
    ASSERT_EQ(view->document().project().masks.size(), 1);
    const VideoMaskSegment& mask = view->document().project().masks.constFirst();
    EXPECT_EQ(view->selection().selectedMaskID(), mask.id);
    EXPECT_EQ(view->selection().inspectorTab(), VideoEditSelection::InspectorTab::masks);
    // The mask begins half a second ahead of the playhead: 3 - 0.5 = 2.5.
    EXPECT_NEAR(mask.start, 2.5, 1e-6);
    EXPECT_EQ(view->autoBlurButton()->text(), QStringLiteral("Auto-Blur PII"));
    EXPECT_TRUE(view->autoBlurButton()->isEnabled());
    // The first message ever recorded is the scanning one; the result checked above came after it.
    EXPECT_EQ(statuses.constFirst(), QStringLiteral("Scanning frame for sensitive info & faces…"));
    view.reset();

    view = open(blank, counted());
    view->playhead().setSeconds(1);
    view->actions().onAutoBlurPII();
    ASSERT_TRUE(waitUntil([&] { return !view->actions().isScanningPII(); }, 60000));
    EXPECT_EQ(view->document().statusText(), QStringLiteral("No sensitive text or faces detected at playhead."));
    EXPECT_TRUE(view->document().project().masks.isEmpty());
    // With nothing found there is no mask to show, so the inspector does not move to the masks
    // tab.
    EXPECT_EQ(view->selection().inspectorTab(), VideoEditSelection::InspectorTab::background);
}

} // namespace

} // namespace EditorActionsTestFile
