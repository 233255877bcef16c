/*
 * Drives submitBatch() with small work functions and checks what the job, the output folder, the
 * failure notices and the reveal requests show. A batch takes its inputs one at a time and
 * publishes outputs, failures and progress after each; a failed item does not stop the ones behind
 * it. Tests that depend on timing hold the work at a semaphore or a Gate until the test has looked
 * or acted. The engine has to be started before the first submit.
 */
#include "JobEngineFixture.h"

#include "support/Fixtures.h"

#include <QImage>
#include <QImageReader>
#include <QSignalSpy>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace BatchJobTestFile {

namespace {

using Batch = JobEngineFixture;

// What a cleaning tool does with one image: decode it, write a clean copy
// through the context, return it. A file that does not decode fails the item.
JobEngine::WorkResult cleanImage(const QUrl& input, const JobContext& context)
{
    QImageReader reader(input.toLocalFile());
    const QImage image = reader.read();
    // A null image is how read() reports failure; the reader's error text becomes the item's
    // message.
    if (image.isNull())
        return std::unexpected(JobError::systemFailure(reader.errorString()));
    // The image is saved to the path writeOutput() hands in, which need not be the final name, so
    // the format is passed explicitly and not left to the suffix.
    auto result = writeOutput(context, input, QStringLiteral("-clean"), QStringLiteral("png"),
                              [&](const QString& path) { return image.save(path, "PNG"); });
    if (result) {
        // first() needs a non-empty list, so this relies on a successful writeOutput() returning
        // an artifact.
        Artifact& artifact = result->first();
        artifact.kind = ArtifactKind::image;
        artifact.contentType = ContentType(QStringLiteral("image/png"));
        artifact.note = context.noteTemplates.processed;
    }
    return result;
}

// Sorted by name so that tests can compare whole lists: "a-clean.png" precedes "a.png" because '-'
// sorts before '.'. Hidden files are not listed.
QStringList pngNames(const QString& folder) { return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name); }

} // namespace

TEST_F(Batch, CleansEachImageBesideItListsTheCorruptOneAndNumbersRepeatRuns)
{
    startEngine();
    const QString shots = Fixtures::folder(pictures(), QStringLiteral("shots"));
    // b.png has the PNG signature but no valid chunks after it, so it is recognised as PNG and
    // fails only while decoding.
    const QList<QUrl> inputs = {
        QUrl::fromLocalFile(Fixtures::png(shots, QStringLiteral("a.png"))),
        QUrl::fromLocalFile(home.writeFile(QStringLiteral("Pictures/shots/b.png"), "\x89PNG\r\n\x1a\n broken")),
        QUrl::fromLocalFile(Fixtures::png(shots, QStringLiteral("c.png"))),
    };

    Job* job = engine->submitBatch(QStringLiteral("Clean"), QStringLiteral("images.optimize"), inputs, cleanImage);
    ASSERT_TRUE(finished(job));
    EXPECT_EQ(job->state(), Job::State::completed());
    EXPECT_EQ(job->progress(), 1.0);
    EXPECT_EQ(pngNames(shots), (QStringList{QStringLiteral("a-clean.png"), QStringLiteral("a.png"),
                                            QStringLiteral("b.png"), QStringLiteral("c-clean.png"),
                                            QStringLiteral("c.png")}));
    // Hidden files are included, so a temporary output left under a dot name would be found too.
    EXPECT_TRUE(QDir(shots).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".part")).isEmpty());
    // Outputs keep the order of the inputs but leave out the failed one: outputs()[1] belongs to
    // inputs[2]. An output's index must not be used to look up its input.
    ASSERT_EQ(job->outputs().size(), 2);
    EXPECT_EQ(job->outputs()[0].url, QUrl::fromLocalFile(shots + QStringLiteral("/a-clean.png")));
    EXPECT_EQ(job->outputs()[1].url, QUrl::fromLocalFile(shots + QStringLiteral("/c-clean.png")));
    ASSERT_EQ(job->failures().size(), 1);
    EXPECT_EQ(job->failures()[0].item, QStringLiteral("b.png"));
    EXPECT_FALSE(job->failures()[0].message.isEmpty());
    // A partial failure is listed on the job without a failure notice, and both outputs are
    // revealed in one request, not one per item.
    EXPECT_TRUE(failuresShown.isEmpty());
    EXPECT_EQ(reveal.requests, (QList<QList<QUrl>>{artifactFileURLs(job->outputs())}));

    // The first run's a-clean.png is still there, so the same input now has to get the next free
    // name.
    Job* again = engine->submitBatch(QStringLiteral("Clean"), QStringLiteral("images.optimize"), {inputs[0]}, cleanImage);
    ASSERT_TRUE(finished(again));
    ASSERT_EQ(again->outputs().size(), 1);
    EXPECT_EQ(again->outputs()[0].url, QUrl::fromLocalFile(shots + QStringLiteral("/a-clean-2.png")));
}

TEST_F(Batch, TwoJobsStartedAtOnceOnOneInputWriteTwoFiles)
{
    startEngine();
    const QUrl input = QUrl::fromLocalFile(Fixtures::png(pictures(), QStringLiteral("photo.png")));
    // Both items hold at the gate with their output open, then place together.
    QSemaphore ready;
    // Each item adds a permit to ready and then blocks its worker in acquire(), so this test needs
    // both jobs to run at the same time.
    QSemaphore go;
    auto racing = [&](const QUrl& in, const JobContext& context) {
        return writeOutput(
            context, in, QStringLiteral("-clean"), QStringLiteral("png"),
            [](const QString& path) { return QImage(4, 4, QImage::Format_RGB32).save(path, "PNG"); },
            [&] {
                ready.release();
                go.acquire();
            });
    };
    Job* first = engine->submitBatch(QStringLiteral("Clean"), QStringLiteral("images.optimize"), {input}, racing);
    Job* second = engine->submitBatch(QStringLiteral("Clean"), QStringLiteral("images.optimize"), {input}, racing);
    ASSERT_TRUE(waitUntil([&] { return ready.available() == 2; }));
    // Both items now compete for the same name. Which one gets photo-clean.png is left open, so
    // the checks ask only that the URLs differ and that both files exist.
    go.release(2);
    ASSERT_TRUE(finished(first));
    ASSERT_TRUE(finished(second));
    ASSERT_EQ(first->outputs().size(), 1);
    ASSERT_EQ(second->outputs().size(), 1);
    EXPECT_NE(first->outputs()[0].url, second->outputs()[0].url);
    EXPECT_EQ(pngNames(pictures()), (QStringList{QStringLiteral("photo-clean-2.png"), QStringLiteral("photo-clean.png"),
                                                 QStringLiteral("photo.png")}));
}

TEST_F(Batch, PublishesOutputsFailuresAndProgressAfterEachInput)
{
    startEngine();
    const QString folder = pictures();
    // 2.png is never created, so the middle item fails to read and must still move the progress
    // on.
    const QList<QUrl> inputs = {QUrl::fromLocalFile(Fixtures::png(folder, QStringLiteral("1.png"))),
                                QUrl::fromLocalFile(folder + QStringLiteral("/2.png")),
                                QUrl::fromLocalFile(Fixtures::png(folder, QStringLiteral("3.png")))};
    struct Step {
        double progress;
        qsizetype outputs;
        qsizetype failures;
    };
    QList<Step> steps;
    Job* job = engine->submitBatch(QStringLiteral("Clean"), QStringLiteral("images.optimize"), inputs, cleanImage);
    // Connected after the submit, so the check of steps[0] relies on no progress being published
    // before finished() starts to wait. Each step copies the counts inside the signal, which
    // proves that outputs and failures are already up to date when progress changes.
    QObject::connect(job, &Job::progressChanged, job,
            [&] { steps.append({job->progress(), job->outputs().size(), job->failures().size()}); });
    ASSERT_TRUE(finished(job));
    // More signals than three are allowed; only the first two steps are checked exactly. After
    // 1.png they read 1/3 with one output, after 2.png 2/3 with the same output and one failure.
    ASSERT_GE(steps.size(), 3);
    EXPECT_DOUBLE_EQ(steps[0].progress, 1.0 / 3);
    EXPECT_EQ(steps[0].outputs, 1);
    EXPECT_EQ(steps[0].failures, 0);
    EXPECT_DOUBLE_EQ(steps[1].progress, 2.0 / 3);
    EXPECT_EQ(steps[1].outputs, 1);
    EXPECT_EQ(steps[1].failures, 1);
    EXPECT_EQ(job->failures()[0].item, QStringLiteral("2.png"));
    EXPECT_EQ(job->state(), Job::State::completed());
    EXPECT_EQ(job->outputs().size(), 2);
}

TEST_F(Batch, AllInputsFailingFailsTheJobWithTheFirstMessage)
{
    startEngine();
    // A plain int is enough: the batch runs one item at a time, and the count is read after the
    // job has finished.
    int calls = 0;
    Job* job = engine->submitBatch(
        QStringLiteral("Convert"), QStringLiteral("images.convert"),
        {QUrl::fromLocalFile(QStringLiteral("/x/1.heic")), QUrl::fromLocalFile(QStringLiteral("/x/2.heic")),
         QUrl::fromLocalFile(QStringLiteral("/x/3.heic"))},
        [&](const QUrl& input, const JobContext&) {
            ++calls;
            return JobEngine::WorkResult(std::unexpected(JobError::systemFailure(QStringLiteral("No decoder for ") + input.fileName())));
        });
    ASSERT_TRUE(finished(job));
    EXPECT_EQ(calls, 3);
    // The job takes the message of the first failure, and three failed items still raise a single
    // notice.
    EXPECT_EQ(job->state(), Job::State::failed(QStringLiteral("No decoder for 1.heic")));
    EXPECT_EQ(job->failures().size(), 3);
    EXPECT_DOUBLE_EQ(job->progress(), 1.0); // progress keeps its last value
    ASSERT_EQ(failuresShown.size(), 1);
    EXPECT_EQ(failuresShown[0].subtitle, QStringLiteral("No decoder for 1.heic"));
    EXPECT_TRUE(reveal.requests.isEmpty());
}

TEST_F(Batch, CancellingDuringTheSecondInputStopsBeforeTheThirdAndTakesItsFileBack)
{
    startEngine();
    const QString folder = pictures();
    const QList<QUrl> inputs = {QUrl::fromLocalFile(Fixtures::png(folder, QStringLiteral("1.png"))),
                                QUrl::fromLocalFile(Fixtures::png(folder, QStringLiteral("2.png"))),
                                QUrl::fromLocalFile(Fixtures::png(folder, QStringLiteral("3.png")))};
    // The first round returns the written file despite the cancel, the second reports cancelled()
    // itself; both must end alike. In the second round 1-clean.png already exists, so that output
    // gets another name and is checked through its URL.
    for (bool throwsCancellation : {false, true}) {
        Gate gate;
        std::atomic<int> calls = 0;
        Job* job = engine->submitBatch(QStringLiteral("Clean"), QStringLiteral("images.optimize"), inputs,
                                       [&](const QUrl& input, const JobContext& context) -> JobEngine::WorkResult {
                                           ++calls;
                                           // The output is written before the gate, so the cancel
                                           // arrives when 2-clean.png already exists and has to be
                                           // removed again.
                                           auto result = cleanImage(input, context);
                                           if (input == inputs[1]) {
                                               gate.pass();
                                               if (throwsCancellation && context.isCancelled())
                                                   return std::unexpected(JobError::cancelled());
                                           }
                                           return result;
                                       });
        ASSERT_TRUE(gate.waitEntered());
        job->cancel();
        // The job reads as cancelled at once, while its work is still held at the gate.
        EXPECT_EQ(job->state(), Job::State::cancelled());
        gate.open();
        ASSERT_TRUE(finished(job)) << throwsCancellation;
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(job->state(), Job::State::cancelled());
        ASSERT_EQ(job->outputs().size(), 1); // what was published before
        EXPECT_TRUE(QFileInfo::exists(job->outputs()[0].url->toLocalFile()));
        EXPECT_EQ(pngNames(folder).filter(QStringLiteral("2-clean")), QStringList()) << throwsCancellation;
        EXPECT_EQ(pngNames(folder).filter(QStringLiteral("3-clean")), QStringList());
        // The cancelled second input does not count as done, so progress stays where the first
        // left it.
        EXPECT_DOUBLE_EQ(job->progress(), 1.0 / 3);
    }
    EXPECT_TRUE(failuresShown.isEmpty());
    EXPECT_TRUE(reveal.requests.isEmpty());
}

TEST_F(Batch, AnItemThatFailsAfterWritingPartOfItsOutputsLeavesNoFile)
{
    startEngine();
    const QUrl input = QUrl::fromLocalFile(Fixtures::pdf(pictures(), QStringLiteral("book.pdf")));
    Job* job = engine->submitBatch(QStringLiteral("Split"), QStringLiteral("files.pdf-studio"), {input},
                                   [](const QUrl& in, const JobContext& context) -> JobEngine::WorkResult {
                                       // Both parts are placed under their final names before the
                                       // item fails, so dropping unfinished outputs would not be
                                       // enough: placed files must be removed as well.
                                       for (const char* part : {"-part1", "-part2"}) {
                                           auto output = context.makeOutput(in, QLatin1String(part), QStringLiteral("pdf"));
                                           if (!output || !output->place())
                                               return std::unexpected(JobError::systemFailure(QStringLiteral("write")));
                                       }
                                       return std::unexpected(JobError::systemFailure(QStringLiteral("Page 3 is damaged")));
                                   });
    ASSERT_TRUE(finished(job));
    EXPECT_EQ(job->state(), Job::State::failed(QStringLiteral("Page 3 is damaged")));
    EXPECT_EQ(QDir(pictures()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("book.pdf")});
}

TEST_F(Batch, OneInputReportsIntoTheJobAndNoInputsCompleteAtOnce)
{
    startEngine();
    Gate gate;
    Job* job = engine->submitBatch(QStringLiteral("Export"), QStringLiteral("video.convert-video"),
                                   {QUrl::fromLocalFile(QStringLiteral("/x/clip.mov"))},
                                   [&](const QUrl&, const JobContext& context) {
                                       // With a single input, the share reported by the work is
                                       // the progress of the whole job.
                                       context.reportProgress(0.5);
                                       gate.pass();
                                       return JobEngine::WorkResult(QList<Artifact>{});
                                   });
    ASSERT_TRUE(gate.waitEntered());
    // Looked at while the gate holds the work, since completion would replace 0.5 with 1.0. The
    // report may reach the job after the gate is entered, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return job->progress() == 0.5; }));
    gate.open();
    ASSERT_TRUE(finished(job));
    EXPECT_EQ(job->progress(), 1.0);
    EXPECT_EQ(job->state(), Job::State::completed());

    Job* empty = engine->submitBatch(QStringLiteral("Nothing"), QStringLiteral("x"), {},
                                     [](const QUrl&, const JobContext&) { return JobEngine::WorkResult(QList<Artifact>{}); });
    // Even without inputs the job is still running when submitBatch() returns, so a caller can
    // connect to its signals before it completes.
    EXPECT_EQ(empty->state(), Job::State::running());
    ASSERT_TRUE(finished(empty));
    EXPECT_EQ(empty->state(), Job::State::completed());
    EXPECT_EQ(empty->progress(), 1.0);
    EXPECT_TRUE(reveal.requests.isEmpty());
}

} // namespace BatchJobTestFile
