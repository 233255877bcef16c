#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/Job.h"
#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"
#include "framework/jobs/OutputPolicy.h"
#include "framework/jobs/ProgressThrottle.h"

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class FileReveal;
class JobHistoryFile;
class MemoryPurgeCenter;
class SettingsStore;
struct DecodedJobHistory;
struct ToolTheme;

// The single runner of tool work. Tools hand it a title, their tool id and the
// work; the engine lists the job first, runs the work on a worker thread, feeds
// throttled progress back, and ends the job completed, failed or cancelled on
// the GUI thread. It reveals finished outputs, reports failures through the
// presenter the UI installs, records work finished elsewhere, and keeps
// "job_history.json" in step with its list. GUI thread.
class JobEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<Job*> jobs READ jobs NOTIFY jobsChanged)
    Q_PROPERTY(OutputPolicy outputPolicy READ outputPolicy NOTIFY outputPolicyChanged)
    Q_PROPERTY(bool autoRevealInFileManager READ autoRevealInFileManager WRITE setAutoRevealInFileManager NOTIFY
                   autoRevealInFileManagerChanged)
    Q_PROPERTY(int runningJobCount READ runningJobCount NOTIFY runningJobCountChanged)
public:
    using ProgressThrottle = ::ProgressThrottle;
    using WorkResult = std::expected<QList<Artifact>, JobError>;
    // Runs on a worker thread.
    using Work = std::function<WorkResult(const JobContext&)>;
    // One input of a batch, on a worker thread; a split gives several artifacts.
    using PerItem = std::function<WorkResult(const QUrl& input, const JobContext&)>;
    using ItemName = std::function<QString(const QUrl& input)>;
    // Shows a short notice (title, subtitle, symbol name, theme, seconds on screen).
    using FailurePresenter = std::function<void(const QString& title, const QString& subtitle, const QString& symbol,
                                                const ToolTheme& theme, double durationSeconds)>;

    static constexpr int maxFinishedJobs = 100;
    static constexpr double failureToastSeconds = 5;

    JobEngine(SettingsStore& settings, const QString& dataFolder, MemoryPurgeCenter& purgeCenter, FileReveal& reveal,
              ProgressThrottle::Clock clock = &ProgressThrottle::steadySeconds,
              OutputLocations outputLocations = OutputLocations::system(), QObject* parent = nullptr);
    ~JobEngine() override;
    static JobEngine& shared();

    const QList<Job*>& jobs() const { return jobs_; }
    const OutputPolicy& outputPolicy() const { return outputPolicy_; }
    bool autoRevealInFileManager() const { return autoRevealInFileManager_; }
    // Stores the choice under "brimora.autoRevealInFinder".
    void setAutoRevealInFileManager(bool on);
    // A folder stores its path under "brimora.outputFolder"; none removes the key.
    void setOutputFolder(const std::optional<QUrl>& folder);
    const OutputLocations& outputLocations() const { return outputLocations_; }
    int runningJobCount() const;

    // reveal: none follows autoRevealInFileManager, true always reveals, false never.
    Job* submit(const QString& title, const QString& toolID, const std::optional<OutputPolicy>& outputPolicy,
                std::optional<bool> reveal, bool notifyOnFailure, Work work);
    Job* submit(const QString& title, const QString& toolID, Work work);
    Job* submitBatch(const QString& title, const QString& toolID, const QList<QUrl>& inputs, ItemName itemName,
                     const std::optional<OutputPolicy>& outputPolicy, std::optional<bool> reveal, bool notifyOnFailure,
                     PerItem perItem);
    // Failures are named by each input's file name.
    Job* submitBatch(const QString& title, const QString& toolID, const QList<QUrl>& inputs, PerItem perItem);
    Job* recordCompletedJob(const QString& title, const QString& toolID, const QList<QUrl>& outputURLs,
                            ArtifactKind kind, const std::optional<QString>& note, bool reveal);

    void revealInFileManager(const QList<QUrl>& urls, bool force);
    void removeJob(const QUuid& id);
    void clearFinishedJobs();
    void markCancelled(Job* job);

    // Installed by the UI at start-up; without one, failures show nothing.
    void setFailurePresenter(FailurePresenter presenter);

    void saveHistory();
    void trimFinishedJobs();
    // The aggressive purge: finished jobs keep only the cut texts.
    void trimLongTextOutputs();
    bool isHistoryMerged() const { return historyMerged_; }
    QString historyFilePath() const;
    // Blocks until every history read and write asked for so far has run.
    void waitForHistoryWrites();
    // At quit: asks running work to stop (its unplaced files go with it), gives it
    // a moment, and lets pending history writes land. Unfinished jobs are not written.
    void stopForQuit();

Q_SIGNALS:
    void jobsChanged();
    void outputPolicyChanged();
    void autoRevealInFileManagerChanged();
    void runningJobCountChanged();
    void historyMerged();

private:
    struct Run;

    Job* createJob(const QString& title, const QString& toolID);
    std::shared_ptr<Run> makeRun(Job* job, const std::optional<OutputPolicy>& policy, std::optional<bool> reveal,
                                 bool notifyOnFailure);
    JobContext makeContext(const std::shared_ptr<Run>& run, double offset, double span);
    void observeState(Job* job);
    void stopObserving(Job* job);
    // Announces the running count when it moved (the sidebar badge reads it).
    void noteRunningJobCount();
    void applyProgress(const std::shared_ptr<Run>& run, double fraction);

    void startWork(const std::shared_ptr<Run>& run, Work work);
    void workDidFinish(const std::shared_ptr<Run>& run, const WorkResult& result);
    void complete(Job* job, const QList<Artifact>& outputs, std::optional<bool> reveal);
    void fail(Job* job, const JobError& error, bool notifyOnFailure);
    // The common start of finishing: a job the user cancelled (or whose task was)
    // ends cancelled here; true when it did.
    bool endIfCancelled(Job* job);
    // Sets the final state, then tells observers and the history file.
    void endJob(Job* job, const Job::State& state);

    void startNextItem(const std::shared_ptr<Run>& run);
    void itemDidFinish(const std::shared_ptr<Run>& run, const WorkResult& result);
    void finish(Job* job, const QList<Artifact>& outputs, const QList<Job::ItemFailure>& failures,
                bool notifyOnFailure, std::optional<bool> reveal);

    void revealOutputs(const QList<Artifact>& outputs, std::optional<bool> reveal);
    void showFailure(const QString& toolID, const QString& message);
    void loadHistory();
    void mergeHistory(const DecodedJobHistory& history);
    void removeJobsAt(const QList<Job*>& removed);

    SettingsStore& settings_;
    FileReveal& reveal_;
    ProgressThrottle::Clock clock_;
    OutputLocations outputLocations_;
    QList<Job*> jobs_;
    OutputPolicy outputPolicy_;
    bool autoRevealInFileManager_ = true;
    QHash<QUuid, QMetaObject::Connection> stateSubscriptions_;
    int lastRunningJobCount_ = 0;
    FailurePresenter failurePresenter_;
    std::unique_ptr<JobHistoryFile> history_;
    bool historyMerged_ = false;
    bool saveAfterMerge_ = false;
    QThreadPool workers_;
};
