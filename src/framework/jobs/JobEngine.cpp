/*
 * Runs tool work on a thread pool while changes to jobs stay on the GUI thread. A submission lists
 * its job at once and queues the start; the worker's result comes back as another queued call,
 * which ends the job or, in a batch, stores the item's result and starts the next input. These
 * callbacks share one Run, which carries the stop source, the output policy and the batch
 * position. Submitted jobs end through endJob(), which sets the state, updates the running count
 * and saves the history. Saves are held back until the stored history has been merged into the
 * list.
 */
#include "framework/jobs/JobEngine.h"

#include "framework/ApplicationDataFolder.h"
#include "framework/ToolManifest.h"
#include "framework/jobs/JobHistoryFile.h"
#include "framework/jobs/PlacedOutputs.h"
#include "platform/Logging.h"
#include "platform/SettingsStore.h"
#include "platform/linux/FileManagerReveal.h"
#include "services/localization/LocalizationCenter.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/theme/ToolTheme.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Choices are stored under these exact strings, so a changed key would no longer find what was
// saved before.
const QString kAutoRevealKey = QStringLiteral("brimora.autoRevealInFinder");
const QString kOutputFolderKey = QStringLiteral("brimora.outputFolder");
// The constructor takes the larger of this and the ideal thread count: a count of 8 gives 64
// threads, a count of 96 gives 96.
constexpr int kMostJobThreads = 64;

class UnexpectedFailure final : public StudioLocalizableError {
public:
    QString localizedMessage() const override { return localized(QStringLiteral("The task stopped unexpectedly.")); }
};

// A job's failure is logged in the area of the tool that ran it.
const QLoggingCategory& toolLog(const QString& toolID)
{
    const ToolManifest* manifest = knownToolManifest(toolID);
    return manifest ? manifest->logCategory() : lcJobs();
}

// Work errors never escape the engine, thrown ones included.
JobEngine::WorkResult runGuarded(const std::function<JobEngine::WorkResult()>& work)
{
    // The caller posts the result back right after this returns. A throw that got past here would
    // skip that call, and the job would never be ended.
    try {
        return work();
    } catch (const std::exception& error) {
        return std::unexpected(JobError::systemFailure(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        // A thrown value that is not a std::exception has no text to read, so the user gets a
        // fixed localized sentence.
        return std::unexpected(JobError::failure(UnexpectedFailure()));
    }
}

} // namespace

// One submitted job's run: what its work was given and, for a batch, where the
// loop stands. Shared by the callbacks; only the GUI thread touches the job.
struct JobEngine::Run {
    // Callbacks can outlive the job, which may be removed and deleted while its work still runs.
    // The pointer turns null then, so it is tested before use.
    QPointer<Job> job;
    std::stop_source stop;
    std::shared_ptr<ProgressThrottle> throttle;
    OutputPolicy policy;
    JobNoteTemplates templates;
    std::optional<bool> reveal;
    bool notifyOnFailure = true;
    // The files the running work (or batch item) has placed so far.
    std::shared_ptr<PlacedOutputs> placed = std::make_shared<PlacedOutputs>();

    QList<QUrl> inputs;
    ItemName itemName;
    PerItem perItem;
    // The input being worked on. It moves on only in itemDidFinish(), so it still names the right
    // input when a result arrives.
    qsizetype index = 0;
    QList<Artifact> outputs;
    QList<Job::ItemFailure> failures;
};

JobEngine::JobEngine(SettingsStore& settings, const QString& dataFolder, MemoryPurgeCenter& purgeCenter,
                     FileReveal& reveal, ProgressThrottle::Clock clock, OutputLocations outputLocations,
                     QObject* parent)
    : QObject(parent), settings_(settings), reveal_(reveal), clock_(std::move(clock)),
      outputLocations_(std::move(outputLocations)), history_(std::make_unique<JobHistoryFile>(dataFolder))
{
    // Every running job gets a thread: jobs wait on child processes, files and
    // memory room more than they compute, and a job queued behind others
    // would show as running while nothing of it runs (a two-core machine has
    // two threads by default). The bound only guards against a runaway.
    workers_.setMaxThreadCount(std::max(QThread::idealThreadCount(), kMostJobThreads));
    autoRevealInFileManager_ = settings_.boolValue(kAutoRevealKey, true);
    // A folder that is missing now (an unmounted drive) stays chosen; while it
    // is missing, outputs fall back at use.
    const QString folder = settings_.stringValue(kOutputFolderKey);
    if (!folder.isEmpty())
        outputPolicy_.destination = OutputDestination::customFolder(QUrl::fromLocalFile(folder));
    loadHistory();
    // The handler holds a QPointer because the center may call it after the engine is gone. The
    // zero timeout used below means the call does not wait for work that is still running.
    purgeCenter.setHandler(QStringLiteral("jobEngine"), [engine = QPointer<JobEngine>(this)](const PurgeLevel& level) {
        if (!engine || !level.isAggressive())
            return;
        engine->trimLongTextOutputs();
        // With no job running, the workers' threads end, with what each kept for itself.
        engine->workers_.waitForDone(0);
    });
    if (QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &JobEngine::stopForQuit);
    }
}

JobEngine::~JobEngine()
{
    // Every job with a task is cancelled before the wait, which has no time limit. The wait is
    // needed because the workers' lambdas post their results to this object.
    for (Job* job : std::as_const(jobs_)) {
        if (job->hasTask())
            job->cancel();
    }
    workers_.waitForDone();
}

JobEngine& JobEngine::shared()
{
    // Neither object is ever deleted, so the destructor does not run for this engine and
    // stopForQuit() is what winds its work down. The first call belongs on the GUI thread, since
    // queued calls run in the thread the engine was built in.
    static auto* reveal = new FileManagerReveal();
    static auto* engine =
        new JobEngine(SettingsStore::shared(), applicationDataFolder(), MemoryPurgeCenter::shared(), *reveal);
    return *engine;
}

void JobEngine::setAutoRevealInFileManager(bool on)
{
    // Written before the comparison, so picking the value already in force still stores it as an
    // explicit choice.
    settings_.setBool(kAutoRevealKey, on);
    if (autoRevealInFileManager_ == on)
        return;
    autoRevealInFileManager_ = on;
    Q_EMIT autoRevealInFileManagerChanged();
}

void JobEngine::setOutputFolder(const std::optional<QUrl>& folder)
{
    // Starts from a default policy, which is also the result when no folder is given. Jobs already
    // submitted keep the copy that makeRun() took, so a change reaches later submissions only.
    OutputPolicy policy;
    if (folder) {
        policy.destination = OutputDestination::customFolder(*folder);
        settings_.setString(kOutputFolderKey, folder->toLocalFile());
    } else {
        settings_.remove(kOutputFolderKey);
    }
    if (policy == outputPolicy_)
        return;
    outputPolicy_ = policy;
    Q_EMIT outputPolicyChanged();
}

int JobEngine::runningJobCount() const
{
    return int(std::count_if(jobs_.begin(), jobs_.end(), [](const Job* job) { return job->state().isRunning(); }));
}

void JobEngine::noteRunningJobCount()
{
    // Several places call this after the same change. Comparing with the last announced count
    // keeps the repeats from sending the signal again.
    const int count = runningJobCount();
    if (count == lastRunningJobCount_)
        return;
    lastRunningJobCount_ = count;
    Q_EMIT runningJobCountChanged();
}

void JobEngine::setFailurePresenter(FailurePresenter presenter) { failurePresenter_ = std::move(presenter); }

QString JobEngine::historyFilePath() const { return history_->filePath(); }

void JobEngine::waitForHistoryWrites() { history_->waitForDone(); }

void JobEngine::stopForQuit()
{
    constexpr int graceMilliseconds = 3000;
    // Asks all jobs before waiting, because the 3000 ms are one allowance for the whole pool and
    // not for each job.
    for (Job* job : std::as_const(jobs_))
        job->requestTaskStop();
    workers_.waitForDone(graceMilliseconds);
    waitForHistoryWrites();
}

// ---- Jobs and their runs ----

Job* JobEngine::createJob(const QString& title, const QString& toolID)
{
    auto* job = new Job(QUuid::createUuid(), title, toolID, QDateTime::currentDateTimeUtc(), this);
    qCDebug(lcJobs, "%s: \"%s\" started", qPrintable(toolID), qPrintable(title));
    // New jobs go to the front and mergeHistory() appends old ones at the back. trimFinishedJobs()
    // relies on this order to drop the oldest entries first.
    jobs_.prepend(job);
    observeState(job);
    Q_EMIT jobsChanged();
    noteRunningJobCount();
    return job;
}

std::shared_ptr<JobEngine::Run> JobEngine::makeRun(Job* job, const std::optional<OutputPolicy>& policy,
                                                   std::optional<bool> reveal, bool notifyOnFailure)
{
    auto run = std::make_shared<Run>();
    run->job = job;
    run->throttle = std::make_shared<ProgressThrottle>(clock_);
    run->policy = policy.value_or(outputPolicy_);
    run->templates = JobNoteTemplates::localizedDefaults();
    run->reveal = reveal;
    run->notifyOnFailure = notifyOnFailure;
    // Copies of a stop_source share one state, so a stop requested through the job shows in
    // run->stop and in the tokens that makeContext() hands out.
    job->setTask(run->stop);
    return run;
}

// offset and span place the work's own 0...1 on the whole job's scale. The second of four batch
// items gets 0.25 for both, so its report of 0.5 becomes 0.5 * 0.25 + 0.25 = 0.375. A single job
// uses 0 and 1, which leaves the value as it is.
JobContext JobEngine::makeContext(const std::shared_ptr<Run>& run, double offset, double span)
{
    // A new list for each start, so that taking back one batch item's files leaves those of
    // earlier items alone.
    run->placed = std::make_shared<PlacedOutputs>();
    JobContext context;
    context.outputPolicy = run->policy;
    context.noteTemplates = run->templates;
    context.outputLocations = outputLocations_;
    context.stopToken = run->stop.get_token();
    context.placedOutputs = run->placed;
    // Any thread: only the throttle and a queued call are touched here.
    context.onProgress = [this, run, offset, span](double itemFraction) {
        // Checked before the item's share is taken: clamping would turn infinity into "done".
        if (!std::isfinite(itemFraction))
            return;
        const double fraction = ProgressThrottle::clamped(itemFraction) * span + offset;
        // Asked on the reporting thread, so refused reports never enter the GUI thread's event
        // queue. The throttle belongs to the run and therefore spans all items of a batch.
        if (!run->throttle->shouldEmit(fraction))
            return;
        QMetaObject::invokeMethod(
            this, [this, run, value = ProgressThrottle::clamped(fraction)] { applyProgress(run, value); },
            Qt::QueuedConnection);
    };
    return context;
}

void JobEngine::applyProgress(const std::shared_ptr<Run>& run, double fraction)
{
    // Accepted reports of two threads can arrive out of order; progress only moves on.
    Job* job = run->job;
    // A report queued before the job ended can be delivered afterwards; the state test drops it.
    if (job && job->state().isRunning() && fraction > job->progress())
        job->setProgress(fraction);
}

void JobEngine::observeState(Job* job)
{
    // Inserting over an existing entry would lose the old connection's handle while the connection
    // itself stayed live, so the old one is cut first.
    stopObserving(job);
    stateSubscriptions_.insert(job->id(), connect(job, &Job::stateChanged, this, &JobEngine::noteRunningJobCount));
}

void JobEngine::stopObserving(Job* job)
{
    // Having no entry is normal: recorded and loaded jobs are never observed, and a finished job
    // gave up its subscription when it ended.
    const auto found = stateSubscriptions_.find(job->id());
    if (found == stateSubscriptions_.end())
        return;
    disconnect(*found);
    stateSubscriptions_.erase(found);
}

// ---- Single jobs ----

Job* JobEngine::submit(const QString& title, const QString& toolID, const std::optional<OutputPolicy>& outputPolicy,
                       std::optional<bool> reveal, bool notifyOnFailure, Work work)
{
    Job* job = createJob(title, toolID);
    // Made now and not in the queued call, so the job has its stop source as soon as the caller
    // gets it and the policy is the one in force at submission.
    auto run = makeRun(job, outputPolicy, reveal, notifyOnFailure);
    // Queued, so nothing of the work runs before the caller has the job.
    QMetaObject::invokeMethod(
        this, [this, run, work = std::move(work)] { startWork(run, work); }, Qt::QueuedConnection);
    return job;
}

Job* JobEngine::submit(const QString& title, const QString& toolID, Work work)
{
    return submit(title, toolID, std::nullopt, std::nullopt, true, std::move(work));
}

void JobEngine::startWork(const std::shared_ptr<Run>& run, Work work)
{
    Job* job = run->job;
    // Removal takes the job out of jobs_ at once, but deleteLater() deletes it later. In between,
    // the pointer is still set, so the list has to be checked as well.
    if (!job || !jobs_.contains(job))
        return;
    // The job was stopped between submit() and this call. The work never starts, but the job still
    // has to be given its final state.
    if (run->stop.stop_requested()) {
        markCancelled(job);
        return;
    }
    const JobContext context = makeContext(run, 0, 1);
    workers_.start([this, run, work = std::move(work), context] {
        const WorkResult result = runGuarded([&] { return work(context); });
        // Posted even when the job was stopped or removed meanwhile, because workDidFinish() also
        // has to take back the files the work placed.
        QMetaObject::invokeMethod(
            this, [this, run, result] { workDidFinish(run, result); }, Qt::QueuedConnection);
    });
}

void JobEngine::workDidFinish(const std::shared_ptr<Run>& run, const WorkResult& result)
{
    Job* job = run->job;
    // Settled before the early return below, since a job removed meanwhile may have left files
    // too. Success alone is not enough: a result that arrives after a stop request is refused
    // here, and complete() then ends the job as cancelled.
    const bool accepted = result && job && jobs_.contains(job) && job->state().isRunning() && !run->stop.stop_requested();
    // A result that is not taken leaves no files behind.
    if (!accepted)
        run->placed->removeAll();
    if (!job || !jobs_.contains(job))
        return;
    if (result)
        complete(job, *result, run->reveal);
    else if (result.error().isCancellation())
        markCancelled(job);
    else
        fail(job, result.error(), run->notifyOnFailure);
}

bool JobEngine::endIfCancelled(Job* job)
{
    stopObserving(job);
    // The task has to be asked before clearTask() lets go of it. When this returns false the job
    // has no task but is still in the running state, so the caller must go on to endJob().
    const bool cancelled = !job->state().isRunning() || job->isTaskCancelled();
    job->clearTask();
    if (cancelled)
        endJob(job, Job::State::cancelled());
    return cancelled;
}

void JobEngine::complete(Job* job, const QList<Artifact>& outputs, std::optional<bool> reveal)
{
    if (endIfCancelled(job))
        return;
    // Outputs and progress are set before endJob(), which builds the history record from the job
    // and tells observers that it is done.
    job->setOutputs(truncateArtifactTexts(outputs));
    job->setProgress(1.0);
    endJob(job, Job::State::completed());
    revealOutputs(outputs, reveal);
}

void JobEngine::fail(Job* job, const JobError& error, bool notifyOnFailure)
{
    stopObserving(job);
    job->clearTask();
    const QString message = error.userFacingMessage();
    qCWarning(toolLog(job->toolID()), "%s: \"%s\" failed: %s", qPrintable(job->toolID()), qPrintable(job->title()),
              qPrintable(message));
    // Only a job that is still running becomes failed. One that was cancelled meanwhile keeps its
    // state and passes through endJob() just to be counted and saved.
    endJob(job, job->state().isRunning() ? Job::State::failed(message) : job->state());
    // Shown also when the user had cancelled the job: the work did fail.
    if (notifyOnFailure)
        showFailure(job->toolID(), message);
}

void JobEngine::endJob(Job* job, const Job::State& state)
{
    // Indexed by the number of the state's kind, so the order must match that enum. A new kind
    // needs an entry here, or the index would run past the array.
    static constexpr const char* ends[] = {"running", "done", "failed", "cancelled"};
    qCDebug(lcJobs, "%s: \"%s\" %s, %lld outputs", qPrintable(job->toolID()), qPrintable(job->title()),
            ends[int(state.kind())], static_cast<long long>(job->outputs().size()));
    // The state comes first because the running count and the history both read it. Saving may
    // trim this very job, if enough newer finished jobs stand before it in the list; as deletion
    // is deferred, fail() can still read the job after this returns.
    job->setState(state);
    noteRunningJobCount();
    saveHistory();
}

void JobEngine::markCancelled(Job* job)
{
    stopObserving(job);
    job->clearTask();
    endJob(job, Job::State::cancelled());
}

// ---- Batches ----

Job* JobEngine::submitBatch(const QString& title, const QString& toolID, const QList<QUrl>& inputs,
                            ItemName itemName, const std::optional<OutputPolicy>& outputPolicy,
                            std::optional<bool> reveal, bool notifyOnFailure, PerItem perItem)
{
    Job* job = createJob(title, toolID);
    auto run = makeRun(job, outputPolicy, reveal, notifyOnFailure);
    run->inputs = inputs;
    run->itemName = std::move(itemName);
    run->perItem = std::move(perItem);
    QMetaObject::invokeMethod(this, [this, run] { startNextItem(run); }, Qt::QueuedConnection);
    return job;
}

Job* JobEngine::submitBatch(const QString& title, const QString& toolID, const QList<QUrl>& inputs, PerItem perItem)
{
    return submitBatch(
        title, toolID, inputs, [](const QUrl& input) { return QFileInfo(input.toLocalFile()).fileName(); },
        std::nullopt, std::nullopt, true, std::move(perItem));
}

void JobEngine::startNextItem(const std::shared_ptr<Run>& run)
{
    Job* job = run->job;
    if (!job || !jobs_.contains(job))
        return;
    // Checked between items, so the batch stops here even if the last item paid no attention to
    // its stop token.
    if (run->stop.stop_requested() || !job->state().isRunning()) {
        markCancelled(job);
        return;
    }
    // An empty batch gets here on its first call. With no outputs and no failures, finish() ends
    // it as completed.
    if (run->index >= run->inputs.size()) {
        finish(job, run->outputs, run->failures, run->notifyOnFailure, run->reveal);
        return;
    }
    // The inputs run one after another: the next starts when this one is back.
    const double divisor = double(std::max<qsizetype>(run->inputs.size(), 1));
    const JobContext context = makeContext(run, double(run->index) / divisor, 1.0 / divisor);
    // The input is copied out here because the index belongs to the GUI thread. The worker calls
    // run->perItem, which does not change after submitBatch().
    workers_.start([this, run, input = run->inputs.at(run->index), context] {
        const WorkResult result = runGuarded([&] { return run->perItem(input, context); });
        QMetaObject::invokeMethod(
            this, [this, run, result] { itemDidFinish(run, result); }, Qt::QueuedConnection);
    });
}

void JobEngine::itemDidFinish(const std::shared_ptr<Run>& run, const WorkResult& result)
{
    Job* job = run->job;
    const bool running = job && jobs_.contains(job) && job->state().isRunning() && !run->stop.stop_requested();
    // Only the current item's list is emptied. Files of items that were accepted earlier stay,
    // even when the batch is cancelled later.
    if (!result || !running)
        run->placed->removeAll();
    if (!job || !jobs_.contains(job))
        return;
    // An item that reports cancellation ends the whole batch and is not listed as a failure.
    if (!result && result.error().isCancellation()) {
        markCancelled(job);
        return;
    }
    const QUrl input = run->inputs.at(run->index);
    // A success that arrives after a stop is neither kept nor counted as a failure;
    // startNextItem() then ends the job. A real failure is logged and recorded even then.
    if (result && running)
        run->outputs.append(*result);
    else if (!result) {
        const QString message = result.error().userFacingMessage();
        qCWarning(toolLog(job->toolID()), "%s: \"%s\" failed for %s: %s", qPrintable(job->toolID()),
                  qPrintable(job->title()), qPrintable(input.toDisplayString(QUrl::PreferLocalFile)), qPrintable(message));
        run->failures.append(Job::ItemFailure{QUuid::createUuid(), run->itemName(input), message});
    }
    // Updated after each item, so results show while the batch runs; finish() does not set outputs
    // again. After the second of four items the progress is 2 / 4 = 0.5, whatever reports the
    // throttle held back.
    if (job->state().isRunning()) {
        const double divisor = double(std::max<qsizetype>(run->inputs.size(), 1));
        job->setOutputs(truncateArtifactTexts(run->outputs));
        job->setFailures(run->failures);
        job->setProgress(double(run->index + 1) / divisor);
    }
    // Advanced last, because the input and the progress above depend on it. The next call only
    // hands work to the pool and returns, so a long batch does not deepen the stack.
    ++run->index;
    startNextItem(run);
}

void JobEngine::finish(Job* job, const QList<Artifact>& outputs, const QList<Job::ItemFailure>& failures,
                       bool notifyOnFailure, std::optional<bool> reveal)
{
    if (endIfCancelled(job))
        return;
    // A batch fails only when nothing came out of it, and then shows its first failure's message.
    // With one output and two failures it ends completed, the failures stay listed on the job, and
    // no notice appears.
    if (outputs.isEmpty() && !failures.isEmpty()) {
        endJob(job, Job::State::failed(failures.first().message));
        if (notifyOnFailure)
            showFailure(job->toolID(), failures.first().message);
        return;
    }
    job->setProgress(1.0);
    endJob(job, Job::State::completed());
    revealOutputs(outputs, reveal);
}

// ---- Recorded jobs, reveal, removal ----

Job* JobEngine::recordCompletedJob(const QString& title, const QString& toolID, const QList<QUrl>& outputURLs,
                                   ArtifactKind kind, const std::optional<QString>& note, bool reveal)
{
    auto* job = new Job(QUuid::createUuid(), title, toolID, QDateTime::currentDateTimeUtc(), this);
    QList<Artifact> outputs;
    for (const QUrl& url : outputURLs) {
        Artifact artifact;
        artifact.kind = kind;
        artifact.url = url;
        artifact.contentType = contentTypeForExtension(url);
        artifact.note = note;
        outputs.append(artifact);
    }
    job->setOutputs(outputs);
    job->setProgress(1.0);
    // Completed before it enters the list, so the job never adds to the running count and needs no
    // subscription.
    job->setState(Job::State::completed());
    jobs_.prepend(job);
    Q_EMIT jobsChanged();
    saveHistory();
    // Not forced, so true here still gives way to the user's setting, whereas true passed to
    // submit() overrides it.
    if (reveal)
        revealInFileManager(outputURLs, false);
    return job;
}

void JobEngine::revealOutputs(const QList<Artifact>& outputs, std::optional<bool> reveal)
{
    // An empty optional does not equal false, so it falls through to the second test and follows
    // the setting. An explicit true passes both and is forced below.
    if (reveal == false || (!reveal && !autoRevealInFileManager_))
        return;
    revealInFileManager(artifactFileURLs(outputs), reveal.value_or(false));
}

void JobEngine::revealInFileManager(const QList<QUrl>& urls, bool force)
{
    if (!force && !autoRevealInFileManager_)
        return;
    // Outputs may have been moved or deleted since they were written. Only local files that still
    // exist are shown, and with none left the file manager is not called.
    QList<QUrl> existing;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
            existing.append(url);
    }
    if (!existing.isEmpty())
        reveal_.showItems(existing);
}

void JobEngine::showFailure(const QString& toolID, const QString& message)
{
    if (!failurePresenter_)
        return;
    failurePresenter_(localized(QStringLiteral("Task Failed")), message,
                      QStringLiteral("exclamationmark.triangle.fill"), toolThemeForID(toolID), failureToastSeconds);
}

void JobEngine::removeJobsAt(const QList<Job*>& removed)
{
    if (removed.isEmpty())
        return;
    // As a set, a job passed twice is still handled once. The jobs leave the list before
    // jobsChanged is sent, so listeners see the shortened list.
    const QSet<Job*> gone(removed.begin(), removed.end());
    jobs_.removeIf([&gone](Job* job) { return gone.contains(job); });
    for (Job* job : gone) {
        stopObserving(job);
        // Views may still hold the pointer in the event being handled.
        job->deleteLater();
    }
    Q_EMIT jobsChanged();
    noteRunningJobCount();
}

void JobEngine::removeJob(const QUuid& id)
{
    const auto found = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job* job) { return job->id() == id; });
    if (found == jobs_.end())
        return;
    Job* job = *found;
    // Cancelled before it leaves the list, so the work is told to stop. When its result arrives,
    // workDidFinish() or itemDidFinish() no longer finds the job and takes the files back.
    if (job->state().isRunning())
        job->cancel();
    removeJobsAt({job});
    saveHistory();
}

void JobEngine::clearFinishedJobs()
{
    QList<Job*> finished;
    for (Job* job : std::as_const(jobs_)) {
        if (!job->state().isRunning())
            finished.append(job);
    }
    removeJobsAt(finished);
    saveHistory();
}

void JobEngine::trimLongTextOutputs()
{
    for (Job* job : std::as_const(jobs_)) {
        // Running jobs are passed over: a batch sets its outputs anew from the run after each
        // item, so a cut made here would not last.
        if (job->state().isRunning() || job->outputs().isEmpty())
            continue;
        job->setOutputs(dropFullArtifactTexts(job->outputs()));
    }
}

// ---- History ----

void JobEngine::trimFinishedJobs()
{
    QList<Job*> dropped;
    int keptFinished = 0;
    for (Job* job : std::as_const(jobs_)) {
        if (job->state().isRunning())
            continue;
        // Counted from the newest end, running jobs aside. With 103 finished jobs, the last three
        // in the list are dropped.
        if (++keptFinished > maxFinishedJobs)
            dropped.append(job);
    }
    removeJobsAt(dropped);
}

void JobEngine::saveHistory()
{
    // The file still holds the history of earlier runs until it is merged here.
    if (!historyMerged_) {
        // However many saves are asked for before the merge, mergeHistory() makes up for them with
        // one.
        saveAfterMerge_ = true;
        return;
    }
    // Trimming goes through removeJobsAt(), which does not save, so this does not call itself
    // again.
    trimFinishedJobs();
    QList<PersistedJobRecord> records;
    for (const Job* job : std::as_const(jobs_)) {
        if (!job->state().isRunning() && records.size() < maxFinishedJobs)
            records.append(PersistedJobRecord::from(*job));
    }
    history_->save(records);
}

void JobEngine::loadHistory()
{
    history_->load(this, [this](const DecodedJobHistory& history) { mergeHistory(history); });
}

void JobEngine::mergeHistory(const DecodedJobHistory& history)
{
    // A job already in the list wins over a stored record with the same id.
    QSet<QUuid> known;
    for (const Job* job : std::as_const(jobs_))
        known.insert(job->id());
    bool merged = false;
    for (const PersistedJobRecord& record : history.records) {
        if (known.contains(record.id))
            continue;
        jobs_.append(record.makeJob(this));
        merged = true;
    }
    // Set before the save below; while it is false, saveHistory() would only put the save off
    // again.
    historyMerged_ = true;
    if (merged) {
        Q_EMIT jobsChanged();
        trimFinishedJobs();
    }
    // Sent even when no record was added, so listeners learn that loading is over in that case
    // too.
    Q_EMIT historyMerged();
    // Unreadable content was set aside; the file gets the readable part now.
    if (std::exchange(saveAfterMerge_, false) || history.hasUnreadableContent())
        saveHistory();
}
