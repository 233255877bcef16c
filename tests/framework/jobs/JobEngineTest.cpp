/*
 * Runs a real job engine over a test home and checks what a job goes through from submission to
 * its end: state, progress, failure notices, revealed files, stored settings, removal, purging and
 * quitting. Work runs on a worker thread while the test looks at the job from the GUI thread, so
 * flags that the work sets are atomics. Where timing matters, a Gate parks the worker: the test
 * waits for it to enter, acts, opens the gate and then waits for the job to finish. Tests that use
 * the engine must call startEngine() first, since the fixture holds none until then.
 */
#include "JobEngineFixture.h"

#include "framework/jobs/PlacedOutputs.h"
#include "services/localization/LocalizationCenter.h"
#include "support/Fixtures.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>

#include <deque>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace JobEngineTestFile {

namespace {

using Engine = JobEngineFixture;

// A minimal tool error: its localizedMessage() is what should end up as the failed job's message.
class Failure final : public StudioLocalizableError {
public:
    explicit Failure(QString message) : message_(std::move(message)) {}
    QString localizedMessage() const override { return message_; }

private:
    QString message_;
};

// Writes one text output for input through the context, the way tools do.
JobEngine::WorkResult writeText(const JobContext& context, const QUrl& input, const QByteArray& content)
{
    // A short write counts as failure, so writeOutput returns an error instead of placing a
    // partial file. The QFile is closed when this callback returns, before the file is placed.
    // Borrowing content is fine because writeOutput calls this before it returns.
    return writeOutput(context, input, QStringLiteral("-out"), QStringLiteral("txt"), [&](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    });
}

} // namespace

TEST_F(Engine, SubmitReturnsARunningJobFirstInTheListBeforeAnyWorkRuns)
{
    startEngine();
    std::atomic<bool> ran = false;
    // Attached before submit, so the rise of the count is recorded as well as the fall.
    QSignalSpy running(engine.get(), &JobEngine::runningJobCountChanged);
    Job* job = engine->submit(QStringLiteral("Convert"), QStringLiteral("images.convert"), [&](const JobContext&) {
        ran = true;
        return JobEngine::WorkResult(QList<Artifact>{});
    });
    // Nothing has waited since submit, so these checks see the job as the caller gets it: listed
    // first, counted and running, with its work not yet begun.
    EXPECT_FALSE(ran);
    EXPECT_EQ(job->state(), Job::State::running());
    EXPECT_EQ(job->progress(), 0);
    EXPECT_EQ(engine->jobs().first(), job);
    EXPECT_EQ(engine->runningJobCount(), 1);

    ASSERT_TRUE(finished(job));
    EXPECT_TRUE(ran);
    // An empty result completes the job; there is nothing to reveal.
    EXPECT_EQ(job->state(), Job::State::completed());
    // The work reported no progress, so this 1.0 comes from completion itself.
    EXPECT_EQ(job->progress(), 1.0);
    EXPECT_TRUE(reveal.requests.isEmpty());
    EXPECT_EQ(engine->runningJobCount(), 0);
    // At least one signal for 0 to 1 and one for 1 to 0; further ones are allowed.
    EXPECT_GE(running.count(), 2);
}

TEST_F(Engine, WorkRunsOffTheGuiThreadAndProgressReachesTheJobThrottled)
{
    startEngine();
    Gate gate;
    // Starts as true, the failing value, so the check at the end also fails if the work never ran.
    std::atomic<bool> onGuiThread = true;
    QList<double> seen;
    Job* job = engine->submit(QStringLiteral("Export"), QStringLiteral("video.convert-video"), [&](const JobContext& c) {
        onGuiThread = QThread::currentThread() == qApp->thread();
        c.reportProgress(0.5);
        // Sends 0.5005 up to 0.504, all too close to 0.5 to be passed on.
        for (int i = 1; i < 9; ++i)
            c.reportProgress(0.5 + i * 0.0005); // within a hundredth of 0.5
        // Held here so that the final 1.0 cannot get into seen before the throttled values are
        // checked.
        gate.pass();
        return JobEngine::WorkResult(QList<Artifact>{});
    });
    // With the job as context object the lambda runs in the job's thread, so seen is not shared
    // with the worker.
    QObject::connect(job, &Job::progressChanged, job, [&] { seen.append(job->progress()); });
    ASSERT_TRUE(gate.waitEntered());
    ASSERT_TRUE(waitUntil([&] { return job->progress() == 0.5; }));
    // One more round of events gives a report that slipped past the throttle its chance to arrive
    // before seen is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, QList<double>{0.5});
    gate.open();
    ASSERT_TRUE(finished(job));
    EXPECT_FALSE(onGuiThread);
    EXPECT_EQ(seen.last(), 1.0);
}

TEST_F(Engine, EveryRunningJobRunsAtOnceWhateverTheNumberOfCores)
{
    startEngine();
    // More jobs than cores, each waiting for the test: a job left queued
    // behind the others would show as running with nothing of it running.
    const int count = QThread::idealThreadCount() + 2;
    // Gate holds semaphores, which can be neither copied nor moved. The deque builds its elements
    // in place and they stay put, so the references the workers hold remain valid.
    std::deque<Gate> gates(count);
    QList<Job*> jobs;
    for (Gate& gate : gates) {
        // Capturing gate binds to the deque's element and not to the loop's variable, so each
        // worker keeps its own gate after the iteration is over.
        jobs.append(engine->submit(QStringLiteral("Convert"), QStringLiteral("video.convert-video"), [&gate](const JobContext&) {
            gate.pass();
            return JobEngine::WorkResult(QList<Artifact>{});
        }));
    }
    {
        // Opened however the test ends, so the engine's teardown never waits on a gate.
        const auto openAll = qScopeGuard([&] {
            for (Gate& gate : gates)
                gate.open();
        });
        // No gate is opened until all have been entered. With fewer workers than jobs, one of
        // these waits would time out, and the guard above would still free the rest.
        for (Gate& gate : gates)
            ASSERT_TRUE(gate.waitEntered());
    }
    // The guard has run by now, so the workers are free to return.
    for (Job* job : jobs) {
        ASSERT_TRUE(finished(job));
        EXPECT_EQ(job->state(), Job::State::completed());
    }
}

TEST_F(Engine, ProgressThatIsNotANumberNeverReachesTheJob)
{
    startEngine();
    Gate gate;
    Job* job = engine->submit(QStringLiteral("Export"), QStringLiteral("video.convert-video"), [&](const JobContext& c) {
        c.reportProgress(0.2);
        c.reportProgress(std::numeric_limits<double>::infinity()); // done / 0
        c.reportProgress(std::numeric_limits<double>::quiet_NaN());
        // Comparisons with NaN are false, so a throttle that had kept one as its last value could
        // refuse what follows. That 0.4 still arrives shows neither bad value stuck.
        c.reportProgress(0.4);
        gate.pass();
        return JobEngine::WorkResult(QList<Artifact>{});
    });
    ASSERT_TRUE(gate.waitEntered());
    EXPECT_TRUE(waitUntil([&] { return job->progress() == 0.4; })) << job->progress();
    gate.open();
    ASSERT_TRUE(finished(job));
}

TEST_F(Engine, AFailureEndsTheJobWithItsMessageAndOneNotice)
{
    startEngine();
    Job* job = engine->submit(QStringLiteral("Protect"), QStringLiteral("files.pdf-studio"), [](const JobContext&) {
        // The message travels from Failure through JobError into two places, the job's state and
        // the notice's subtitle; both are checked below.
        return JobEngine::WorkResult(std::unexpected(JobError::failure(Failure(QStringLiteral("The PDF is locked.")))));
    });
    ASSERT_TRUE(finished(job));
    EXPECT_EQ(job->state(), Job::State::failed(QStringLiteral("The PDF is locked.")));
    ASSERT_EQ(failuresShown.size(), 1);
    // Looked up the same way as the engine's text, so the check does not depend on the language in
    // use.
    EXPECT_EQ(failuresShown[0].title, localized(QStringLiteral("Task Failed")));
    EXPECT_EQ(failuresShown[0].subtitle, QStringLiteral("The PDF is locked."));
    EXPECT_EQ(failuresShown[0].symbol, QStringLiteral("exclamationmark.triangle.fill"));
    // No theme was passed to submit: it follows from the tool id files.pdf-studio.
    EXPECT_EQ(failuresShown[0].theme, ToolTheme::forKey(ToolThemeKey::pdfStudio));
    EXPECT_EQ(failuresShown[0].seconds, 5);

    // Without a presenter, and with notifyOnFailure off, nothing is shown.
    Job* quiet = engine->submit(QStringLiteral("Shelf"), QStringLiteral("dropshelf"), std::nullopt, std::nullopt, false,
                                [](const JobContext&) -> JobEngine::WorkResult {
                                    // Thrown instead of returned. The exception must not escape
                                    // the worker; its what() text becomes the failure message.
                                    throw std::runtime_error("disk full");
                                });
    ASSERT_TRUE(finished(quiet));
    EXPECT_EQ(quiet->state(), Job::State::failed(QStringLiteral("disk full")));
    // Still the one notice from the first job, although this job failed too: the false given to
    // submit keeps it quiet.
    EXPECT_EQ(failuresShown.size(), 1);
}

TEST_F(Engine, CancellingARunningJobStopsItsWorkAndTakesBackItsLateFiles)
{
    startEngine();
    const QString input = Fixtures::text(pictures(), QStringLiteral("notes.txt"));
    Gate gate;
    std::atomic<bool> sawCancel = false;
    Job* job = engine->submit(QStringLiteral("Clean"), QStringLiteral("images.optimize"), [&](const JobContext& c) {
        // Waits before looking at the context, so the cancellation is certain to come first.
        gate.pass();
        sawCancel = c.isCancelled();
        // Placed just before it noticed: a file the job must not leave behind.
        auto output = c.makeOutput(QUrl::fromLocalFile(input), QStringLiteral("-out"), QStringLiteral("txt"));
        EXPECT_FALSE(output.has_value()); // a cancelled context makes no new outputs
        return JobEngine::WorkResult(QList<Artifact>{});
    });
    ASSERT_TRUE(gate.waitEntered());
    job->cancel();
    EXPECT_EQ(job->state(), Job::State::cancelled()); // at once
    gate.open();
    ASSERT_TRUE(finished(job));
    EXPECT_TRUE(sawCancel);
    // The work returned an empty success after the cancellation, and that must not turn the job
    // into a completed one.
    EXPECT_EQ(job->state(), Job::State::cancelled());
    EXPECT_TRUE(job->outputs().isEmpty());

    // A result that arrives after cancellation: its outputs are dropped and removed.
    Gate late;
    // The order is reversed here: the file is written and placed before the gate, so cancelling
    // finds it already on disk.
    Job* second = engine->submit(QStringLiteral("Clean"), QStringLiteral("images.optimize"), [&](const JobContext& c) {
        auto result = writeText(c, QUrl::fromLocalFile(input), "late");
        late.pass();
        return result;
    });
    ASSERT_TRUE(late.waitEntered());
    // The name is the input's base name plus suffix and extension: notes.txt gives notes-out.txt,
    // in the input's own folder.
    EXPECT_TRUE(QFileInfo::exists(pictures() + QStringLiteral("/notes-out.txt")));
    second->cancel();
    late.open();
    ASSERT_TRUE(finished(second));
    EXPECT_EQ(second->state(), Job::State::cancelled());
    EXPECT_TRUE(second->outputs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pictures() + QStringLiteral("/notes-out.txt")));
    // Only what the job placed is taken back; the input beside it stays.
    EXPECT_TRUE(QFileInfo::exists(input));
    EXPECT_TRUE(reveal.requests.isEmpty());
}

TEST_F(Engine, AFailureAfterCancellationKeepsTheJobCancelledButStillNotifies)
{
    startEngine();
    Gate gate;
    Job* job = engine->submit(QStringLiteral("Split"), QStringLiteral("files.pdf-studio"), [&](const JobContext&) {
        gate.pass();
        // Returned only after the cancellation, so the engine receives a failure for a job that
        // has already ended.
        return JobEngine::WorkResult(std::unexpected(JobError::systemFailure(QStringLiteral("Broken page"))));
    });
    ASSERT_TRUE(gate.waitEntered());
    job->cancel();
    gate.open();
    ASSERT_TRUE(finished(job));
    // The state stays cancelled and the failure's text goes into the notice alone.
    EXPECT_EQ(job->state(), Job::State::cancelled());
    ASSERT_EQ(failuresShown.size(), 1);
    EXPECT_EQ(failuresShown[0].subtitle, QStringLiteral("Broken page"));
}

TEST_F(Engine, CancelOnAFinishedJobChangesNothingAndWithoutTaskOnlySetsCancelled)
{
    // Built on the stack without an engine, so it has no task and cancel() can act on nothing but
    // the state.
    Job done(QUuid::createUuid(), QStringLiteral("t"), QStringLiteral("x"), QDateTime::currentDateTimeUtc());
    done.setState(Job::State::completed());
    done.cancel();
    EXPECT_EQ(done.state(), Job::State::completed());

    // A new job counts as running, so here cancel() does change the state, even with no work to
    // stop.
    Job idle(QUuid::createUuid(), QStringLiteral("t"), QStringLiteral("x"), QDateTime::currentDateTimeUtc());
    idle.cancel();
    EXPECT_EQ(idle.state(), Job::State::cancelled());
    EXPECT_FALSE(idle.hasTask());
}

TEST_F(Engine, RevealFollowsTheSettingUnlessTheCallerDecides)
{
    const QString file = Fixtures::png(pictures(), QStringLiteral("a.png"));
    // The second artifact points to a file that is never created, so a reveal has to leave it out.
    const QList<Artifact> outputs = [&] {
        Artifact a;
        a.url = QUrl::fromLocalFile(file);
        Artifact gone;
        gone.url = QUrl::fromLocalFile(pictures() + QStringLiteral("/gone.png"));
        return QList<Artifact>{a, gone};
    }();
    startEngine();
    engine->setAutoRevealInFileManager(false);
    // An empty choice follows the setting, which is off here; true and false decide for
    // themselves. Only the middle case therefore reveals anything.
    const struct {
        std::optional<bool> reveal;
        bool revealed;
    } cases[] = {{std::nullopt, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        // Emptied for each case, so that a request from the case before cannot count for this one.
        reveal.requests.clear();
        Job* job = engine->submit(QStringLiteral("t"), QStringLiteral("images.convert"), std::nullopt, c.reveal, true,
                                  [&](const JobContext&) { return JobEngine::WorkResult(outputs); });
        ASSERT_TRUE(finished(job));
        // Only what still exists is shown.
        const QList<QList<QUrl>> expected = c.revealed ? QList<QList<QUrl>>{{QUrl::fromLocalFile(file)}} : QList<QList<QUrl>>{};
        // A single request holding the one file that exists, or no request at all.
        EXPECT_EQ(reveal.requests, expected);
    }
    reveal.requests.clear();
    // The true at the end does not override the setting, unlike the true given to submit above.
    engine->recordCompletedJob(QStringLiteral("Screenshot"), QStringLiteral("images.screenshot"),
                               {QUrl::fromLocalFile(file)}, ArtifactKind::image, std::nullopt, true);
    EXPECT_TRUE(reveal.requests.isEmpty()); // the setting still decides

    engine->setAutoRevealInFileManager(true);
    Job* job = engine->submit(QStringLiteral("t"), QStringLiteral("images.convert"),
                              [&](const JobContext&) { return JobEngine::WorkResult(outputs); });
    ASSERT_TRUE(finished(job));
    // The same outputs with no choice by the caller: turning the setting on is enough.
    EXPECT_EQ(reveal.requests.size(), 1);
}

TEST_F(Engine, RecordedJobsAreCompletedWithOneArtifactPerFile)
{
    startEngine();
    // This file exists and has an extension, while the second one, rec, has neither, to show what
    // can be found out about each.
    const QString png = Fixtures::png(pictures(), QStringLiteral("shot.png"));
    Job* job = engine->recordCompletedJob(QStringLiteral("Screenshot"), QStringLiteral("images.screenshot"),
                                          {QUrl::fromLocalFile(png), QUrl::fromLocalFile(pictures() + QStringLiteral("/rec"))},
                                          ArtifactKind::image, QStringLiteral("1440×900"), false);
    EXPECT_EQ(engine->jobs().first(), job);
    EXPECT_EQ(job->state(), Job::State::completed());
    EXPECT_EQ(job->progress(), 1.0);
    ASSERT_EQ(job->outputs().size(), 2);
    EXPECT_EQ(job->outputs()[0].contentType, ContentType(QStringLiteral("image/png")));
    // Both files were recorded as images, but the kind does not supply a type: without an
    // extension or a file the type stays empty.
    EXPECT_EQ(job->outputs()[1].contentType, std::nullopt);
    EXPECT_EQ(job->outputs()[1].note, QStringLiteral("1440×900"));
    // No work was run for it, so there is nothing to cancel or wait for.
    EXPECT_FALSE(job->hasTask());
}

TEST_F(Engine, SettingsAreStoredAndAMissingOutputFolderIsKept)
{
    startEngine();
    // The settings file is new, so these are the defaults.
    EXPECT_TRUE(engine->autoRevealInFileManager());
    EXPECT_EQ(engine->outputPolicy(), OutputPolicy());
    engine->setAutoRevealInFileManager(false);
    const QString chosen = home.path() + QStringLiteral("/External/Out");
    // Made first, so the folder exists when it is chosen and goes missing only later.
    QDir().mkpath(chosen);
    engine->setOutputFolder(QUrl::fromLocalFile(chosen));

    // The drive is unmounted before the next launch.
    QDir(home.path() + QStringLiteral("/External")).removeRecursively();
    // startEngine() also opens a new SettingsStore on the same file, so what follows was read back
    // from disk and not from memory.
    startEngine();
    EXPECT_FALSE(engine->autoRevealInFileManager());
    EXPECT_EQ(engine->outputPolicy().destination, OutputDestination::customFolder(QUrl::fromLocalFile(chosen)));
    // Stored as a plain path, not as a URL.
    EXPECT_EQ(settings->stringValue(QStringLiteral("brimora.outputFolder")), chosen);
    // Meanwhile outputs fall back at use.
    EXPECT_EQ(engine->outputPolicy().outputDirectory(QUrl::fromLocalFile(pictures() + QStringLiteral("/a.png")), places()),
              downloads());

    engine->setOutputFolder(std::nullopt);
    EXPECT_EQ(engine->outputPolicy(), OutputPolicy());
    // Clearing the folder removes the key instead of storing an empty value.
    EXPECT_FALSE(settings->contains(QStringLiteral("brimora.outputFolder")));
}

TEST_F(Engine, RemovingARunningJobCancelsItFirstAndClearingKeepsRunningJobs)
{
    startEngine();
    Gate gate;
    std::atomic<bool> returned = false;
    Job* running = engine->submit(QStringLiteral("Long"), QStringLiteral("x"), [&](const JobContext&) {
        gate.pass();
        // Set after the gate, so the test can tell that the work got past it without asking the
        // job, which has left the list by then.
        returned = true;
        return JobEngine::WorkResult(QList<Artifact>{});
    });
    engine->recordCompletedJob(QStringLiteral("Done"), QStringLiteral("x"), {}, ArtifactKind::file, std::nullopt, false);
    ASSERT_TRUE(gate.waitEntered());
    // Takes away the recorded job Done and leaves the one still held at its gate.
    engine->clearFinishedJobs();
    EXPECT_EQ(engine->jobs(), QList<Job*>{running});

    QSignalSpy states(running, &Job::stateChanged);
    engine->removeJob(running->id());
    EXPECT_EQ(states.count(), 1); // cancelled before it left the list
    EXPECT_EQ(running->state(), Job::State::cancelled());
    EXPECT_TRUE(engine->jobs().isEmpty());
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return returned.load(); }));
    // Gives the late result a chance to be delivered; it must neither put the job back nor disturb
    // the running count.
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine->jobs().isEmpty());
    EXPECT_EQ(engine->runningJobCount(), 0);
}

TEST_F(Engine, AnAggressivePurgeDropsTheWholeTextsOfFinishedJobs)
{
    startEngine();
    Job* job = engine->submit(QStringLiteral("OCR"), QStringLiteral("images.screenshot"), [](const JobContext&) {
        Artifact text;
        text.kind = ArtifactKind::text;
        // A thousand characters over the 8000 that an artifact's text keeps, so the whole goes
        // into fullText.
        text.text = QString(9000, QLatin1Char('x'));
        return JobEngine::WorkResult(QList<Artifact>{text});
    });
    ASSERT_TRUE(finished(job));
    ASSERT_EQ(job->outputs().size(), 1);
    EXPECT_EQ(job->outputs()[0].text->size(), 8000);
    EXPECT_TRUE(job->outputs()[0].textTruncated);
    EXPECT_EQ(job->outputs()[0].fullText->size(), 9000);

    // The soft level has to come first: after the aggressive one there would be no whole text left
    // to show that soft spares it.
    purgeCenter.purge(PurgeLevel::soft());
    EXPECT_TRUE(job->outputs()[0].fullText.has_value());
    purgeCenter.purge(PurgeLevel::aggressive());
    EXPECT_FALSE(job->outputs()[0].fullText.has_value());
    // The shortened text survives, so the job still has something to show.
    EXPECT_EQ(job->outputs()[0].text->size(), 8000);
}

TEST_F(Engine, QuittingAsksRunningWorkToStopAndWritesNoUnfinishedJob)
{
    startEngine();
    Job* done = engine->submit(QStringLiteral("Done"), QStringLiteral("images.optimize"),
                               [](const JobContext&) { return JobEngine::WorkResult(QList<Artifact>{}); });
    ASSERT_TRUE(finished(done));
    Gate gate;
    std::atomic<bool> sawStop = false;
    Job* running = engine->submit(QStringLiteral("Long"), QStringLiteral("images.optimize"), [&](const JobContext& c) {
        gate.pass();
        // Nobody cancels this job, so only the stop request made by stopForQuit() can end the
        // loop.
        while (!c.isCancelled())
            QThread::msleep(5);
        sawStop = true;
        return JobEngine::WorkResult(std::unexpected(JobError::cancelled()));
    });
    ASSERT_TRUE(gate.waitEntered());
    // Opened before stopForQuit(), which waits for the work: with the gate shut, the worker could
    // never reach its loop and see the request.
    gate.open();
    engine->stopForQuit();
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(running->state().isRunning()); // not ended: the event loop is gone at quit

    // Read directly and not through historyFile(), which waits for writes itself and would hide a
    // quit that returned before the history was on disk.
    QFile file(engine->historyFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray history = file.readAll();
    // The pattern has no space after the colon because the history is written as compact JSON.
    EXPECT_TRUE(history.contains("\"title\":\"Done\"")) << history.constData();
    EXPECT_FALSE(history.contains("\"title\":\"Long\"")) << history.constData();
}

} // namespace JobEngineTestFile
