// progressThrottle: how often a flood of progress reports reaches a job.
// Two threads each report an increasing half of an even sweep from 0 to 1
// (one the even steps, one the odd ones) into one running job; the job's
// progress changes are counted on the GUI thread.
#include "BenchRegistry.h"

#include "framework/jobs/JobEngine.h"
#include "platform/SettingsStore.h"
#include "platform/linux/FileReveal.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/purge/TimerPurgeScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>
#include <thread>

namespace {

class NoReveal final : public FileReveal {
public:
    void showItems(const QList<QUrl>&) override {}
};

int progressThrottle(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool ok = true;
    const qint64 reports = arguments.isEmpty() ? 1000000 : arguments.first().toLongLong(&ok);
    // Two is the least that gives each thread a report, and it keeps the divisor, reports - 1,
    // above zero.
    if (!ok || reports < 2) {
        err << "usage: brimora-bench progressThrottle [REPORTS (default 1000000)]\n";
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        err << "progressThrottle: no temporary folder\n";
        return 1;
    }
    SettingsStore settings(dir.filePath(QStringLiteral("bench.conf")));
    MemoryPurgeCenter purgeCenter(std::make_unique<TimerPurgeScheduler>(), {}, [] {});
    NoReveal reveal;
    JobEngine engine(settings, dir.filePath(QStringLiteral("data")), purgeCenter, reveal);

    // The job's work captures these locals by reference, so this function must not return while
    // the work runs; the last wait loop sees to that. They are atomic where the worker writes and
    // this thread reads.
    std::atomic<bool> swept = false;
    std::atomic<double> seconds = 0;
    QSemaphore release;
    Job* job = engine.submit(QStringLiteral("Sweep"), QStringLiteral("bench"), std::nullopt, false, false,
                             [&](const JobContext& context) {
                                 // With 5 reports last is 4: the even thread sends 0, 0.5 and 1,
                                 // the odd one 0.25 and 0.75. The final step is last divided by
                                 // itself, so it is exactly 1.0.
                                 const double last = double(reports - 1);
                                 auto half = [&](qint64 first) {
                                     for (qint64 i = first; i < reports; i += 2)
                                         context.reportProgress(double(i) / last);
                                 };
                                 QElapsedTimer clock;
                                 clock.start();
                                 std::thread even(half, 0);
                                 std::thread odd(half, 1);
                                 even.join();
                                 odd.join();
                                 // Stored before swept is set, so the time is there once the
                                 // waiting loop sees the flag.
                                 seconds = double(clock.nsecsElapsed()) / 1e9;
                                 swept = true;
                                 release.acquire(); // hold the job open until its progress is read
                                 return JobEngine::WorkResult(QList<Artifact>{});
                             });
    // A plain integer will do, as the changes are counted on the thread that also reads it.
    qint64 reached = 0;
    QObject::connect(job, &Job::progressChanged, job, [&] { ++reached; });
    while (!swept)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Every accepted report was posted before the sweep ended.
    QCoreApplication::sendPostedEvents();
    // A second pass serves what the delivered events may have set off in turn.
    QCoreApplication::processEvents();
    // Progress and state are read while the work still waits on the semaphore, so the value comes
    // from the reports and not from the job's completion. Releasing earlier would blur the two.
    const double finalProgress = job->progress();
    const bool running = job->state().isRunning();
    release.release();
    while (job->state().isRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    const double t = seconds;
    // The allowance grows with the sweep's length, not with the number of reports: a sweep of 0.5
    // s may reach the job 100 + 10 + 1 = 111 times.
    const double bound = 100 + 20 * t + 1;
    out << "reports: " << reports << " from 2 threads\n";
    out << "T (sweep): " << QString::number(t, 'f', 4) << " s\n";
    out << "reached the job: " << reached << " times (bound 100 + 20·T + 1 = " << QString::number(bound, 'f', 1)
        << ")\n";
    // Seventeen significant digits tell any two doubles apart, so a value just short of 1 does not
    // print as 1.
    out << "final progress before completion: " << QString::number(finalProgress, 'g', 17)
        << (running ? "" : " (job no longer running)") << "\n";
    // Both verdicts are only printed; a "no" leaves the exit code at 0.
    out << "within bound: " << (double(reached) <= bound ? "yes" : "no")
        << "; ends at 1.0: " << (finalProgress == 1.0 ? "yes" : "no") << "\n";
    out << "ratio ours/peer: n/a (no peer tool throttles job progress)\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(progressThrottle, "progress reports of a 0→1 sweep from two threads that reach one job", progressThrottle);
