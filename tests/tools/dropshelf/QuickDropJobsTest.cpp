// Quick options, the quick job runner and its stages, the image actions'
// cards and the stage views, over a job engine of the test's own (offscreen).
#include "framework/ByteCountFormatter.h"
#include "framework/jobs/JobEngineFixture.h"
#include "tools/dropshelf/DropShelfFixture.h"

#include "tools/dropshelf/views/DropShelfCompletedView.h"
#include "tools/dropshelf/views/DropShelfFailedView.h"
#include "tools/dropshelf/views/DropShelfRunningView.h"
#include "tools/dropshelf/QuickDropImageResults.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"
#include "tools/dropshelf/views/ScreenDropShelfView.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFFixtures.h"
#include "ui/controls/StudioButton.h"
#include "ui/toast/StudioToastController.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace QuickDropJobsTestFile {

namespace {

// What one toast call was given, apart from its theme, kept so that tests can check it afterwards.
struct ShownToast {
    QString title;
    QString subtitle;
    QString symbol;
    StudioToastOptions options;
};

// Leaves the kind at its default, unlike the text artifacts further down, which set theirs and
// have no file.
Artifact fileArtifact(const QUrl& url, std::optional<QString> note = std::nullopt)
{
    Artifact artifact;
    artifact.url = url;
    artifact.note = std::move(note);
    return artifact;
}

QStringList strings(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Keeps the order of the options, so a comparison checks order too. A stage without a session, or
// a session without options, gives an empty list, which shows up as a plain mismatch and not as a
// crash.
QStringList optionIDs(const ShelfStage& stage)
{
    QStringList ids;
    if (const QuickDropSession* session = stage.session())
        if (const QList<QuickDropOption>* options = session->mode.options())
            for (const QuickDropOption& option : *options)
                ids << option.id;
    return ids;
}

} // namespace

// Puts a controller over the test's engine but never calls its start(): the tests call its quick
// options, its job runner and its placement directly, and hold jobs at gates to fix the order of
// events.
class QuickDropJobs : public JobEngineFixture {
protected:
    // Declared before the controller that takes its services from here, so it also outlives it.
    DropShelfFixture shelfFixture;
    QList<ShownToast> toasts;
    std::unique_ptr<ScreenDropShelfController> shelf;

    void SetUp() override
    {
        JobEngineFixture::SetUp();
        startEngine();
        ScreenDropShelfController::Services services = shelfFixture.services();
        services.jobEngine = engine.get();
        // Toasts are collected in the order shown and not displayed, so a test can also prove that
        // none came.
        services.showToast = [this](const QString& title, const QString& subtitle, const QString& symbol,
                                    const ToolTheme&, const StudioToastOptions& options) {
            toasts.append({title, subtitle, symbol, options});
        };
        shelf = std::make_unique<ScreenDropShelfController>(services);
    }
    // The controller goes first, as it holds the engine's bare pointer and a callback that appends
    // to the toast list.
    void TearDown() override { shelf.reset(); }

    // The previous session decides where a job leads when it does not succeed: with one,
    // cancelling returns to its options and a failure offers another try; without one, the shelf
    // hides or the failure stands alone.
    QuickJobDisplay display(const QString& title,
                                                       std::optional<QuickDropSession> previous = std::nullopt)
    {
        QuickJobDisplay d;
        d.title = title;
        d.subtitle = QStringLiteral("sub");
        d.symbol = QStringLiteral("photo");
        d.toolID = QStringLiteral("images.convert");
        d.previousSession = std::move(previous);
        d.openInStudio = [] {};
        return d;
    }
    // A written file beside the fixture's files, as a job's work makes it.
    JobEngine::Work writes(const QString& name, Gate* gate = nullptr, std::optional<QString> note = std::nullopt)
    {
        // The input is created now, on the caller's side, and not when the work runs. For "c" the
        // job later writes c-out.txt.
        const QUrl input = shelfFixture.file(name, "x");
        // Captured by value because the work outlives this call. The gate is only a pointer, so it
        // has to stay alive until the job has finished.
        return [input, gate, note](const JobContext& context) -> JobEngine::WorkResult {
            // Holds the job at a known point until the test opens the gate; without a gate the
            // work runs straight through.
            if (gate)
                gate->pass();
            auto result = writeOutput(context, input, QStringLiteral("-out"), QStringLiteral("txt"),
                                      [](const QString& path) {
                                          QFile file(path);
                                          return file.open(QIODevice::WriteOnly) && file.write("y") == 1;
                                      });
            // Only a successful result has an artifact to carry the note, and it goes to the first
            // one.
            if (result && note)
                (*result)[0].note = note;
            return result;
        };
    }
    // Opens the options the way a tool tile does and returns a copy of the session, since the
    // stage it comes from is replaced as soon as a job starts. The stage is read without waiting,
    // so presenting has to set it at once.
    QuickDropSession convertSession()
    {
        const QUrl image = shelfFixture.image(QStringLiteral("s.png"));
        shelf->quickOptions().presentToolQuickOptions(shelfFixture.registry.module(QStringLiteral("images.convert"))->manifest(), {image});
        return *shelf->placement().stage().session();
    }
    // True at once if the stage is already of that kind. A test that expects a second stage of the
    // same kind has to wait for its content instead.
    bool stageIs(ShelfStage::Kind kind)
    {
        return waitUntil([&] { return shelf->placement().stage().kind() == kind; });
    }
    // Null until a panel with the shelf's view exists. The caller casts the result to the stage it
    // expects.
    QWidget* stageView() const
    {
        auto* root = shelf->placement().panel() ? qobject_cast<ScreenDropShelfView*>(shelf->placement().panel()->contentView()) : nullptr;
        return root ? root->stageView() : nullptr;
    }
    // A noisy picture, so encoders have something to work on.
    QUrl photo(const QString& name, const char* format, int quality = -1)
    {
        // Red is random while green and blue are the column and the row, so the pixel at (10, 20)
        // has green 10 and blue 20. At 160 by 120 both stay below 256. The fixed seed gives each
        // call the same pixels.
        QImage image(160, 120, QImage::Format_RGB32);
        QRandomGenerator random(3);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(random.bounded(256), x, y));
        const QString path = shelfFixture.dir.filePath(name);
        // A quality of -1 leaves the choice to the image format's default.
        EXPECT_TRUE(image.save(path, format, quality));
        return QUrl::fromLocalFile(path);
    }
};

// Overlaps three jobs, of which only the last started owns the stage. The first then completes and
// may only toast; the second is cancelled and has to leave no trace on the shelf.
TEST_F(QuickDropJobs, AStaleCompletionToastsAndAStaleCancellationStaysSilent)
{
    Gate first;
    Gate second;
    Job* stale = shelf->jobs().startQuickJob(display(QStringLiteral("First")), std::nullopt, writes(QStringLiteral("a"), &first));
    // Each job is known to be inside its work before the next one starts, so both are truly
    // running when they lose the stage.
    ASSERT_TRUE(first.waitEntered());
    Job* cancelled =
        shelf->jobs().startQuickJob(display(QStringLiteral("Second")), std::nullopt, writes(QStringLiteral("b"), &second));
    ASSERT_TRUE(second.waitEntered());
    // Has no gate, so it finishes by itself, and its result is the one the card shows at the end.
    Job* active = shelf->jobs().startQuickJob(display(QStringLiteral("Third")), std::nullopt, writes(QStringLiteral("c")));

    first.open();
    ASSERT_TRUE(waitUntil([&] { return toasts.size() == 1; }));
    EXPECT_EQ(toasts[0].title, QStringLiteral("First"));
    // The toast counts the files, whereas the card for the same kind of result names the file.
    EXPECT_EQ(toasts[0].subtitle, QStringLiteral("1 file ready"));
    EXPECT_EQ(toasts[0].options.actionTitle, QStringLiteral("Open in Studio"));
    EXPECT_EQ(toasts[0].options.duration, 5);

    // Cancelled while still held at the gate; opening it first could let the job complete and
    // raise a second toast.
    cancelled->cancel();
    second.open();
    ASSERT_TRUE(finished(stale) && finished(cancelled) && finished(active));
    ASSERT_TRUE(stageIs(ShelfStage::Kind::completed));
    // Each finisher has shown its toast, if any, by the time it lets go of its job.
    ASSERT_TRUE(waitUntil([&] { return shelf->jobs().runningObservers().isEmpty(); }));
    // Counted only after the observers are gone, so a toast that came late would still be caught
    // here.
    EXPECT_EQ(toasts.size(), 1);
    EXPECT_EQ(shelf->placement().stage().result()->title, QStringLiteral("Complete"));
    // With one output and no note, the summary falls back to the output's file name.
    EXPECT_EQ(shelf->placement().stage().result()->summary, QStringLiteral("c-out.txt"));
}

// Cancels the same kind of job with and without a session behind it, each time through the running
// card's own button.
TEST_F(QuickDropJobs, CancellingReturnsToTheOptionsOrHides)
{
    const QuickDropSession session = convertSession();
    for (const bool withSession : {true, false}) {
        SCOPED_TRACE(withSession ? "with a session" : "without");
        Gate gate;
        Job* job = shelf->jobs().startQuickJob(display(QStringLiteral("Job"), withSession ? std::optional(session) : std::nullopt),
                                        std::nullopt, writes(QStringLiteral("d"), &gate));
        ASSERT_TRUE(gate.waitEntered());
        // The work has reached its gate, so the running stage is expected to be up already and is
        // not polled for.
        auto* running = qobject_cast<DropShelfRunningView*>(stageView());
        ASSERT_TRUE(running);
        // Clicked before the gate opens, so the work cannot finish ahead of the cancellation.
        running->cancelButton()->click();
        gate.open();
        ASSERT_TRUE(finished(job));
        if (withSession) {
            ASSERT_TRUE(stageIs(ShelfStage::Kind::quickOptions));
            // The same id shows that the earlier session came back and that no new one was made.
            EXPECT_EQ(shelf->placement().stage().session()->id, session.id);
        } else {
            // With no options to return to, the shelf goes away altogether.
            ASSERT_TRUE(waitUntil([&] { return !shelf->placement().isVisible(); }));
        }
    }
}

// Lets the work fail at once and checks the card, then goes back through its button where there is
// one.
TEST_F(QuickDropJobs, AFailureShowsTheFailedStageWithTryAgainOnlyAfterASession)
{
    const QuickDropSession session = convertSession();
    // The round without a session comes first. If its card were still up in the second round, it
    // would lack the button and the check below would fail.
    for (const bool withSession : {false, true}) {
        SCOPED_TRACE(withSession ? "with a session" : "without");
        shelf->jobs().startQuickJob(display(QStringLiteral("Job"), withSession ? std::optional(session) : std::nullopt),
                             std::nullopt, [](const JobContext&) -> JobEngine::WorkResult {
                                 return std::unexpected(JobError::systemFailure(QStringLiteral("Disk on fire")));
                             });
        ASSERT_TRUE(stageIs(ShelfStage::Kind::failed));
        EXPECT_EQ(shelf->placement().stage().failure()->title, QStringLiteral("Quick Action Failed"));
        // The error's own text reaches the card unchanged, under a fixed title.
        EXPECT_EQ(shelf->placement().stage().failure()->message, QStringLiteral("Disk on fire"));
        auto* failed = qobject_cast<DropShelfFailedView*>(stageView());
        ASSERT_TRUE(failed);
        // The button's presence has to match the session exactly, in both directions.
        ASSERT_EQ(failed->tryAgainButton() != nullptr, withSession);
        if (withSession) {
            failed->tryAgainButton()->click();
            ASSERT_TRUE(stageIs(ShelfStage::Kind::quickOptions));
            EXPECT_EQ(shelf->placement().stage().session()->id, session.id);
        }
    }
    // The engine's own failure notice stays off for quick jobs.
    EXPECT_TRUE(failuresShown.isEmpty());
}

// Walks through what a card says when the job supplies no wording of its own: no file at all, no
// file because an item failed, and one file with a note.
TEST_F(QuickDropJobs, TheDefaultResultNamesTheOutputOrTheReasonThereIsNone)
{
    // No file among the outputs.
    shelf->jobs().startQuickJob(display(QStringLiteral("Text only")), std::nullopt,
                         [](const JobContext&) -> JobEngine::WorkResult {
                             // The work succeeds, yet text alone is no output file, so the shelf
                             // shows a failure.
                             Artifact text;
                             text.kind = ArtifactKind::text;
                             text.text = QStringLiteral("t");
                             return QList<Artifact>{text};
                         });
    ASSERT_TRUE(stageIs(ShelfStage::Kind::failed));
    EXPECT_EQ(shelf->placement().stage().failure()->message, QStringLiteral("No output was produced."));

    // An item failed and the rest gave no file: the item's failure.
    const QList<QUrl> inputs = {shelfFixture.file(QStringLiteral("bad"), "x"), shelfFixture.file(QStringLiteral("ok"), "x")};
    // One input fails and the other gives only text. With no file to show, the item's error says
    // more than the general message of the part above, and it wins.
    shelf->jobs().startQuickBatchJob(display(QStringLiteral("Batch")), QStringLiteral("Batch"), inputs, false,
                              [](const QUrl& input, const JobContext&) -> JobEngine::WorkResult {
                                  if (input.fileName() == QLatin1String("bad"))
                                      return std::unexpected(JobError::systemFailure(QStringLiteral("Broken input")));
                                  Artifact text;
                                  text.kind = ArtifactKind::text;
                                  text.text = QStringLiteral("t");
                                  return QList<Artifact>{text};
                              });
    // The failed stage of the part above satisfies a wait on the kind alone, so the new message is
    // awaited. The failure is tested first because it is null while the batch is running.
    ASSERT_TRUE(waitUntil([&] {
        return shelf->placement().stage().failure() && shelf->placement().stage().failure()->message == QLatin1String("Broken input");
    }));

    // One file with a note: the note.
    shelf->jobs().startQuickJob(display(QStringLiteral("Noted")), std::nullopt,
                         writes(QStringLiteral("n"), nullptr, QStringLiteral("Saved 3 KB")));
    ASSERT_TRUE(stageIs(ShelfStage::Kind::completed));
    // The note takes the place of the file name, which would have been n-out.txt.
    EXPECT_EQ(shelf->placement().stage().result()->summary, QStringLiteral("Saved 3 KB"));
}

// A batch in which some files succeed counts as completed, and its texts speak of those alone.
TEST_F(QuickDropJobs, ConvertingThreeImagesOfWhichOneFailsReportsTwo)
{
    // The middle file has a picture's name but not its content, so it is accepted for the batch
    // and fails when it is decoded.
    const QList<QUrl> files = {photo(QStringLiteral("a.png"), "PNG"), shelfFixture.file(QStringLiteral("b.png"), "no picture"),
                               photo(QStringLiteral("c.png"), "PNG")};
    // Runs the preset straight away, without presenting the option cards first.
    shelf->quickOptions().runRememberedPreset(
        QuickDropPresetRecord::make(QuickDropPresetKind::imageConvertJPEG, QDateTime::currentDateTimeUtc()), files);
    ASSERT_TRUE(stageIs(ShelfStage::Kind::completed));
    const QuickDropResult& result = *shelf->placement().stage().result();
    EXPECT_EQ(result.title, QStringLiteral("Converted 2 images"));
    EXPECT_EQ(result.summary, QStringLiteral("2 files ready"));
    // The output takes the extension .jpeg and keeps the base name, so a.png becomes a.jpeg beside
    // it.
    EXPECT_TRUE(QFileInfo::exists(shelfFixture.dir.filePath(QStringLiteral("a.jpeg"))));
    EXPECT_TRUE(QFileInfo::exists(shelfFixture.dir.filePath(QStringLiteral("c.jpeg"))));
    // The preset is remembered even though one of the files failed.
    EXPECT_EQ(shelf->quickOptions().repeatMemory().preset(QuickDropFileCategory::image, 1)->kind, QuickDropPresetKind::imageConvertJPEG);
}

// Nothing gained is not a failure: the job ends in the completed stage with its own wording,
// marked as a neutral notice.
TEST_F(QuickDropJobs, OptimizingImagesThatCannotShrinkIsANeutralNoticeThatRevealsNothing)
{
    // Saved at a low quality: a JPEG at 80 % is only larger.
    const QList<QUrl> files = {photo(QStringLiteral("a.jpg"), "JPEG", 20), photo(QStringLiteral("b.jpg"), "JPEG", 20)};
    // Switched on so that the empty list of reveal requests at the end means something; with it
    // off, nothing would be revealed in any case.
    engine->setAutoRevealInFileManager(true);
    shelf->quickOptions().runRememberedPreset(
        QuickDropPresetRecord::make(QuickDropPresetKind::imageOptimizeBalanced, QDateTime::currentDateTimeUtc()), files);
    ASSERT_TRUE(stageIs(ShelfStage::Kind::completed));
    const QuickDropResult& result = *shelf->placement().stage().result();
    EXPECT_EQ(result.title, QStringLiteral("2 images are already at maximum optimization"));
    EXPECT_EQ(result.summary, QStringLiteral("No new files were created because sizes cannot be reduced further."));
    EXPECT_TRUE(result.isNeutralNotice);
    EXPECT_EQ(result.symbol, QStringLiteral("checkmark.seal.fill"));
    // No file was created, so there is nothing to show in the file manager.
    EXPECT_TRUE(reveal.requests.isEmpty());
}

// Calls the result builder directly with totals made by hand, so no metadata tool has to run.
TEST_F(QuickDropJobs, StripResultsWithoutNamedCategoriesSayMetadataWasRemoved)
{
    const QUrl out = shelfFixture.file(QStringLiteral("x-clean.png"), "x");
    MetadataCleanBatchTracker::Totals totals;
    // One file cleaned and no category named, which leads to the general wording in the summary.
    totals.cleanedCount = 1;
    totals.createdURLs = {out};
    QuickActionContext context;
    const auto result = makeMetadataStripResult({fileArtifact(out)}, totals, false, context);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->title, QStringLiteral("Stripped metadata from 1 image"));
    EXPECT_EQ(result->summary, QStringLiteral("x-clean.png · Removed embedded metadata"));
    // Nothing done and nothing already done: no card.
    EXPECT_FALSE(makeMetadataStripResult({fileArtifact(out)}, {}, true, context));
}

// Saves blank text once and the same real text twice, checking the card, the file and the job each
// time.
TEST_F(QuickDropJobs, SavingTextSkipsBlankTextAndNumbersRepeatedSaves)
{
    // Lies under the fixture's own home directory, so the saves can be counted from an empty
    // folder.
    const QString desktop = home.path() + QStringLiteral("/Desktop/");
    shelf->jobs().saveResultText(QStringLiteral("  \n\t "), std::nullopt, QStringLiteral("text.viewfinder"), {}, {});
    // Blank text ends before anything happens: the stage stays where it began and no file appears.
    EXPECT_EQ(shelf->placement().stage().kind(), ShelfStage::Kind::dropTargets);
    EXPECT_TRUE(QDir(desktop).entryList(QDir::Files).isEmpty());

    // Both rounds save the same text; only the expected name differs. The second finds the first
    // file in place and takes the suffix -2.
    for (const QString& name : {QStringLiteral("Brimora-OCR-text.txt"), QStringLiteral("Brimora-OCR-text-2.txt")}) {
        shelf->jobs().saveResultText(QStringLiteral("\n HELLO 42 \n"), std::nullopt, QStringLiteral("text.viewfinder"), {}, {});
        // Read without waiting, so saving has to finish and set the stage before the call returns.
        ASSERT_EQ(shelf->placement().stage().kind(), ShelfStage::Kind::completed);
        const QuickDropResult& result = *shelf->placement().stage().result();
        EXPECT_EQ(result.savedTextFileURL, QUrl::fromLocalFile(desktop + name));
        EXPECT_EQ(result.summary, name);
        QFile file(desktop + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The line breaks and spaces around the text are cut off, which leaves exactly the 8 bytes
        // of HELLO 42, with no newline at the end.
        EXPECT_EQ(file.readAll(), QByteArray("HELLO 42"));
        // The save is listed as a job as well, newest first, under the name the file finally got.
        EXPECT_EQ(engine->jobs().first()->title(), QStringLiteral("Save TXT — ") + name);
    }
}

// Presents several sets of files and compares the option ids, in order, with what each set should
// offer.
TEST_F(QuickDropJobs, OptionListsFollowTheFilesDropped)
{
    // Two locked PDFs: the list, no password prompt.
    QList<QUrl> locked;
    for (const QString& name : {QStringLiteral("one"), QStringLiteral("two")}) {
        const QString plain = shelfFixture.dir.filePath(name + QStringLiteral("-plain.pdf"));
        PDFFixtures::writePDF(plain, {PDFFixtures::letter});
        PDFProtectionSettings settings;
        // The user password is the one needed to open the document, so these copies cannot be read
        // without it.
        settings.userPassword = QStringLiteral("u");
        const auto protectedCopy = PDFEngine::protect(QUrl::fromLocalFile(plain), settings, {}, workContext());
        ASSERT_TRUE(protectedCopy.has_value());
        locked << *protectedCopy->url;
    }
    shelf->quickOptions().presentPDFQuickOptions(QStringLiteral("Compress PDF"), ToolTheme::accent(), locked);
    EXPECT_EQ(optionIDs(shelf->placement().stage()), strings({"highQuality", "balanced", "smallest"}));
    // A password prompt would have opened a window, so none may have been counted.
    EXPECT_EQ(shelfFixture.windowOpens, 0);

    const ToolManifest video = shelfFixture.registry.module(QStringLiteral("video.convert-video"))->manifest();
    // Stubs of a few bytes are enough, since listing the options needs no playable media.
    const QUrl a = shelfFixture.file(QStringLiteral("a.mp3"), "ID3");
    const QUrl b = shelfFixture.file(QStringLiteral("b.wav"), "RIFF");
    const QUrl movie = shelfFixture.file(QStringLiteral("c.mp4"), "x");
    struct Case {
        QList<QUrl> files;
        QStringList ids;
        std::optional<QString> followUp;
    };
    // Audio alone offers the three subtitle formats and a follow-up tab. A single movie among the
    // files switches the whole list to the video options, and the follow-up is gone.
    for (const Case& c : {Case{{a, b}, strings({"audiosrt", "audiovtt", "audiotxt"}), QStringLiteral("subtitles")},
                          Case{{a, movie},
                               strings({"mp4hevc", "compress25", "extractm4a", "videosubtitles", "videogif",
                                        "videostripmeta"}),
                               std::nullopt}}) {
        shelf->quickOptions().presentToolQuickOptions(video, c.files);
        EXPECT_EQ(optionIDs(shelf->placement().stage()), c.ids);
        EXPECT_EQ(shelf->placement().stage().session()->followUpSubtab, c.followUp);
    }
}

// Checks the text functions without a shelf or an engine, as they depend only on the result they
// are given and on the sizes of its files.
TEST(DropShelfStageTexts, CompletedCardTextsAndThePercentage)
{
    // Names in a folder of the test's own, so no file of another program is measured.
    const QTemporaryDir absent;
    const QUrl report = QUrl::fromLocalFile(absent.filePath(QStringLiteral("report.pdf")));
    struct Case {
        QString summary;
        QString detail;
    };
    // Four ways to join name and summary. An empty summary, or one equal to the name, shows the
    // name once; one that contains the name stands alone; any other follows the name, as in
    // "report.pdf · Saved 3 KB".
    for (const Case& c : {Case{{}, QStringLiteral("report.pdf")},
                          Case{QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
                          Case{QStringLiteral("Saved report.pdf twice"), QStringLiteral("Saved report.pdf twice")},
                          Case{QStringLiteral("Saved 3 KB"), QStringLiteral("report.pdf · Saved 3 KB")}}) {
        QuickDropResult result;
        result.summary = c.summary;
        result.artifacts = {fileArtifact(report)};
        EXPECT_EQ(DropShelfCompletedView::detailText(result), c.detail) << c.summary.toStdString();
        // The summary gets a line of its own only if it says more than the file name, so the first
        // two cases have none.
        EXPECT_EQ(DropShelfCompletedView::showsSummary(result), !c.summary.isEmpty() && c.summary != QLatin1String("report.pdf"));
    }

    QuickDropResult three;
    // The summary equals the first file's name, which would hide it for a single output. With
    // three outputs it is still shown.
    three.summary = QStringLiteral("photo.png");
    for (const char* name : {"photo.png", "b.png", "c.png"})
        three.artifacts << fileArtifact(QUrl::fromLocalFile(absent.filePath(QLatin1String(name))));
    // The first file is named and the other two are counted. None of them exists, so no size
    // follows.
    EXPECT_EQ(DropShelfCompletedView::fileRowText(three), QStringLiteral("photo.png +2"));
    EXPECT_TRUE(DropShelfCompletedView::showsSummary(three));

    // Outputs that are there: the row and the compact line add what they weigh.
    QTemporaryDir folder;
    // The file is closed when the helper returns, so all its bytes are on disk before a text
    // measures it.
    const auto written = [&](const QString& name, qint64 bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        return QUrl::fromLocalFile(file.fileName());
    };
    QuickDropResult real;
    real.summary = QStringLiteral("clip-compressed.mp4");
    real.artifacts = {fileArtifact(written(QStringLiteral("clip-compressed.mp4"), 300'000))};
    // Formatted by the same shared formatter as the expected total below, so the test does not fix
    // how sizes are written.
    const QString size = sharedByteCountFormatter().string(300'000);
    EXPECT_EQ(DropShelfCompletedView::fileRowText(real), QStringLiteral("clip-compressed.mp4 · ") + size);
    EXPECT_EQ(DropShelfCompletedView::detailText(real), QStringLiteral("clip-compressed.mp4 · ") + size);
    real.artifacts << fileArtifact(written(QStringLiteral("b.mp4"), 200'000));
    // The size is the sum over all the outputs: 300,000 and 200,000 bytes give 500,000, not just
    // the weight of the file named.
    EXPECT_EQ(DropShelfCompletedView::fileRowText(real),
              QStringLiteral("clip-compressed.mp4 +1 · ") + sharedByteCountFormatter().string(500'000));

    // 0.125 is 12.5 percent, and the half is rounded up to 13.
    EXPECT_EQ(DropShelfRunningView::percentText(0.125), QStringLiteral("13%"));
    EXPECT_EQ(DropShelfRunningView::percentText(1), QStringLiteral("100%"));
}

} // namespace QuickDropJobsTestFile
