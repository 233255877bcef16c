#include "JobEngineFixture.h"

#include "framework/jobs/ItemMemoryBudget.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ItemMemoryBudgetTestFile {

namespace {

using MemoryBudget = JobEngineFixture;

// Input n of batch b is named "<b>/<cost>-<n>" and costs that many bytes.
qint64 costOf(const QUrl& input) { return input.fileName().section(QLatin1Char('-'), 0, 0).toLongLong(); }
int batchOf(const QUrl& input)
{
    return input.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash).fileName().toInt();
}

QList<QUrl> items(int batch, qint64 cost, int count)
{
    QList<QUrl> inputs;
    for (int n = 0; n < count; ++n)
        inputs.append(QUrl::fromLocalFile(QStringLiteral("/items/%1/%2-%3").arg(batch).arg(cost).arg(n)));
    return inputs;
}

// What the running items hold between them. An item stays in until another
// item waits for room or none can come: every item not yet started is in a
// batch whose current item is running, since a batch runs one item at a time.
// So the batches crowd the budget; an item that got in beside others past it
// is noted.
struct Occupancy {
    ItemMemoryBudget& budget;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<int, int> unstarted; // by batch
    std::map<int, int> running;   // by batch
    qint64 held = 0;
    int started = 0;
    int overcommitted = 0;
    int stuck = 0;

    bool noneCanCome() const
    {
        return std::ranges::all_of(unstarted, [&](const auto& batch) {
            return batch.second == 0 || running.at(batch.first) > 0;
        });
    }

    JobEngine::PerItem item()
    {
        return [this](const QUrl& input, const JobContext&) -> JobEngine::WorkResult {
            const qint64 cost = costOf(input);
            const int batch = batchOf(input);
            std::unique_lock lock(mutex);
            held += cost;
            ++started;
            --unstarted[batch];
            ++running[batch];
            if (held > budget.capacity() && held != cost)
                ++overcommitted;
            changed.notify_all();
            const auto crowded = [&] { return budget.waitingCount() > 0 || noneCanCome() || held > budget.capacity(); };
            // A new waiter is seen by polling the budget. Generous: the peers
            // only need a turn of the event loop to arrive.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // Judged once: a reservation that fits counts as waiting for a moment.
            bool left = crowded();
            while (!left && std::chrono::steady_clock::now() < deadline) {
                changed.wait_for(lock, std::chrono::milliseconds(2));
                left = crowded();
            }
            if (!left)
                ++stuck;
            held -= cost;
            --running[batch];
            changed.notify_all();
            return QList<Artifact>{};
        };
    }
};

} // namespace

TEST_F(MemoryBudget, BatchesTogetherNeverHoldMoreThanTheBudgetAndAnOversizedItemRunsAlone)
{
    startEngine();
    ItemMemoryBudget budget(100);
    const QList<QList<QUrl>> batches = {items(0, 40, 3), items(1, 40, 3), items(2, 60, 3), items(3, 150, 2),
                                        items(4, 30, 3)};
    Occupancy occupancy{budget};
    int total = 0;
    for (const auto& batch : batches) {
        occupancy.unstarted[batchOf(batch.first())] = int(batch.size());
        occupancy.running[batchOf(batch.first())] = 0;
        total += int(batch.size());
    }

    QList<Job*> jobs;
    for (const auto& batch : batches)
        jobs.append(engine->submitBatch(QStringLiteral("Batch"), QStringLiteral("images.convert"), batch,
                                        withMemoryBudget(costOf, occupancy.item(), budget)));
    for (Job* job : jobs) {
        ASSERT_TRUE(finished(job, 60000));
        EXPECT_EQ(job->state(), Job::State::completed());
    }
    EXPECT_EQ(occupancy.started, total);
    EXPECT_EQ(occupancy.overcommitted, 0);
    EXPECT_EQ(occupancy.stuck, 0);
    EXPECT_EQ(budget.waitingCount(), 0);
}

TEST_F(MemoryBudget, CancellingAJobThatWaitsForRoomEndsItsWait)
{
    startEngine();
    ItemMemoryBudget budget(100);
    Gate gate;
    Job* holder = engine->submitBatch(QStringLiteral("Big"), QStringLiteral("images.convert"), items(0, 100, 1),
                                      withMemoryBudget(costOf, [&](const QUrl&, const JobContext&) -> JobEngine::WorkResult {
                                          gate.pass();
                                          return QList<Artifact>{};
                                      }, budget));
    ASSERT_TRUE(gate.waitEntered());
    bool ran = false;
    Job* waiter = engine->submitBatch(QStringLiteral("Small"), QStringLiteral("images.convert"), items(1, 10, 2),
                                      withMemoryBudget(costOf, [&](const QUrl&, const JobContext&) -> JobEngine::WorkResult {
                                          ran = true;
                                          return QList<Artifact>{};
                                      }, budget));
    ASSERT_TRUE(waitUntil([&] { return budget.waitingCount() == 1; }));

    waiter->cancel();
    ASSERT_TRUE(finished(waiter));
    EXPECT_EQ(waiter->state(), Job::State::cancelled());
    EXPECT_FALSE(ran);
    EXPECT_EQ(budget.waitingCount(), 0);
    EXPECT_TRUE(holder->state().isRunning());

    gate.open();
    ASSERT_TRUE(finished(holder));
    EXPECT_EQ(holder->state(), Job::State::completed());
}

} // namespace ItemMemoryBudgetTestFile
