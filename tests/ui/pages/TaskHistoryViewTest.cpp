// The task history page over a real engine with jobs in all four states: filters,
// search, the empty state, Clear Finished, and output files checked off the GUI thread.
#include "PagesFixture.h"
#include "services/futures/WaitingWork.h"

#include "ui/controls/StudioButton.h"
#include "ui/pages/CapsuleLabel.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/pages/ElidedLabel.h"
#include "ui/pages/HistorySearchField.h"
#include "ui/pages/JobRow.h"
#include "ui/pages/PlainSymbolButton.h"
#include "ui/pages/TaskHistoryView.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTest>
#include <QThread>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace TaskHistoryViewTestFile {

namespace {

using Filter = TaskHistoryView::Filter;

class TaskHistory : public PagesFixture {
protected:
    Job* running = nullptr;
    Job* completed = nullptr;
    Job* failed = nullptr;
    Job* cancelled = nullptr;

    // Newest first: running, cancelled, failed, completed.
    void makeJobsOfEveryState()
    {
        completed = completedJob(QStringLiteral("Export scan"), QStringLiteral("files.pdf-studio"),
                                 {fileOutput(QStringLiteral("contract-signed.pdf"))});
        failed = failedJob(QStringLiteral("Convert holiday photos"), QStringLiteral("images.convert"),
                           QStringLiteral("The file is damaged."));
        cancelled = cancelledJob(QStringLiteral("Shrink album"), QStringLiteral("images.convert"));
        running = runningJob(QStringLiteral("Merge invoices"), QStringLiteral("files.pdf-studio"), 0.25);
    }

    static QList<Job*> listed(TaskHistoryView& view)
    {
        QCoreApplication::processEvents();
        return view.listedJobs();
    }
};

} // namespace

TEST_F(TaskHistory, FiltersKeepTheirStatesInTheEnginesOrder)
{
    makeJobsOfEveryState();
    TaskHistoryView view(context());
    EXPECT_EQ(view.filter(), Filter::all);
    EXPECT_EQ(listed(view), (QList<Job*>{running, cancelled, failed, completed}));
    EXPECT_EQ(view.rows().size(), 4);

    const struct {
        Filter filter;
        QList<Job*> jobs;
    } cases[] = {
        {Filter::running, {running}},
        {Filter::completed, {completed}},
        // Cancelled work is listed with the failures, not with the completed jobs.
        {Filter::failed, {cancelled, failed}},
        {Filter::all, {running, cancelled, failed, completed}},
    };
    for (const auto& c : cases) {
        // The chips are what a user presses.
        const int index = int(allTaskHistoryFilters().indexOf(c.filter));
        QTest::mouseClick(view.chips()[index], Qt::LeftButton);
        EXPECT_EQ(view.filter(), c.filter);
        EXPECT_EQ(listed(view), c.jobs) << toString(c.filter).toStdString();
        for (int i = 0; i < view.chips().size(); ++i)
            EXPECT_EQ(view.chips()[i]->isSelected(), i == index);
    }
    // Pressing the selected chip again keeps it selected.
    QTest::mouseClick(view.chips()[0], Qt::LeftButton);
    EXPECT_TRUE(view.chips()[0]->isSelected());

    // A job that finishes moves out of Running and into Completed.
    view.setFilter(Filter::running);
    gates.back().open();
    ASSERT_TRUE(finished(running));
    EXPECT_TRUE(waitUntil([&] { return view.listedJobs().isEmpty(); }));
    EXPECT_TRUE(view.showsEmptyState());
    EXPECT_EQ(view.emptyTitle(), QStringLiteral("No matching tasks"));
}

TEST_F(TaskHistory, SearchLooksAtTitlesToolTitlesAndOutputFileNames)
{
    makeJobsOfEveryState();
    TaskHistoryView view(context());
    const struct {
        QString query;
        QList<Job*> jobs;
    } cases[] = {
        {QStringLiteral("   "), {running, cancelled, failed, completed}},
        {QStringLiteral("  HOLIDAY "), {failed}},
        // "PDF Studio" is the tool's title; neither job title says PDF.
        {QStringLiteral("PDF"), {running, completed}},
        {QStringLiteral("convert images"), {cancelled, failed}},
        {QStringLiteral("signed.pdf"), {completed}},
        // Neither the state nor the tool id is searched.
        {QStringLiteral("files."), {}},
        {QStringLiteral("damaged"), {}},
    };
    for (const auto& c : cases) {
        view.setQuery(c.query);
        EXPECT_EQ(listed(view), c.jobs) << c.query.toStdString();
    }

    // A deleted output still finds its job by name.
    ASSERT_TRUE(QFile::remove(completed->outputs().first().url->toLocalFile()));
    view.setQuery(QStringLiteral("contract"));
    EXPECT_EQ(listed(view), QList<Job*>{completed});

    // Filter and search together.
    view.setQuery(QStringLiteral("pdf"));
    view.setFilter(Filter::completed);
    EXPECT_EQ(listed(view), QList<Job*>{completed});
}

TEST_F(TaskHistory, TheSearchFieldsClearButtonShowsForAnyCharacter)
{
    TaskHistoryView view(context());
    view.show();
    HistorySearchField* field = view.searchField();
    EXPECT_EQ(field->width(), 220);
    EXPECT_FALSE(field->clearButton()->isVisible());
    QTest::keyClick(field->lineEdit(), Qt::Key_Space);
    EXPECT_TRUE(field->clearButton()->isVisible());
    QTest::mouseClick(field->clearButton(), Qt::LeftButton);
    EXPECT_EQ(view.query(), QString());
    EXPECT_FALSE(field->clearButton()->isVisible());
}

TEST_F(TaskHistory, EmptyStateAndClearFinished)
{
    TaskHistoryView view(context());
    EXPECT_TRUE(view.showsEmptyState());
    EXPECT_EQ(view.emptyTitle(), QStringLiteral("No tasks yet"));
    EXPECT_FALSE(view.clearFinishedButton()->isEnabled());

    Job* work = runningJob(QStringLiteral("Merge invoices"), QStringLiteral("files.pdf-studio"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.showsEmptyState());
    // Only running work: nothing to clear.
    EXPECT_FALSE(view.clearFinishedButton()->isEnabled());
    view.setQuery(QStringLiteral("nothing like it"));
    EXPECT_EQ(view.emptyTitle(), QStringLiteral("No matching tasks"));
    view.setQuery({});

    gates.back().open();
    ASSERT_TRUE(finished(work));
    EXPECT_TRUE(waitUntil([&] { return view.clearFinishedButton()->isEnabled(); }));
    Job* still = runningJob(QStringLiteral("Export scan"), QStringLiteral("files.pdf-studio"));
    QTest::mouseClick(view.clearFinishedButton(), Qt::LeftButton);
    EXPECT_EQ(engine->jobs(), QList<Job*>{still});
    EXPECT_EQ(listed(view), QList<Job*>{still});
    EXPECT_FALSE(view.clearFinishedButton()->isEnabled());

    gates.back().open();
    ASSERT_TRUE(finished(still));
    QCoreApplication::processEvents();
    QTest::mouseClick(view.clearFinishedButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.showsEmptyState());
    EXPECT_EQ(view.emptyTitle(), QStringLiteral("No tasks yet"));
}

TEST_F(TaskHistory, RowsKeepTheirStateWhileTheirJobStaysListed)
{
    makeJobsOfEveryState();
    TaskHistoryView view(context());
    JobRow* row = view.row(completed->id());
    ASSERT_NE(row, nullptr);
    view.setFilter(Filter::completed);
    view.setQuery(QStringLiteral("scan"));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.row(completed->id()), row);
    EXPECT_EQ(view.rows(), QList<JobRow*>{row});

    // A row's remove button takes its job out of the engine and the page.
    view.setFilter(Filter::all);
    view.setQuery({});
    JobRow* failedRow = view.row(failed->id());
    const QUuid id = failed->id();
    QTest::mouseClick(failedRow->removeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.row(id), nullptr);
    EXPECT_EQ(view.rows().size(), 3);
}

TEST_F(TaskHistory, ADeletedOutputShowsAsMissingWithoutBlockingThePage)
{
    Job* twoFiles = completedJob(QStringLiteral("Split contract"), QStringLiteral("files.pdf-studio"),
                                 {fileOutput(QStringLiteral("part-1.pdf")), fileOutput(QStringLiteral("part-2.pdf"))});
    Job* gone = completedJob(QStringLiteral("Export scan"), QStringLiteral("files.pdf-studio"),
                             {fileOutput(QStringLiteral("scan.pdf"))});
    ASSERT_TRUE(QFile::remove(twoFiles->outputs()[0].url->toLocalFile()));
    ASSERT_TRUE(QFile::remove(gone->outputs()[0].url->toLocalFile()));

    // The file system answers only when the test lets it: a hung mount.
    QSemaphore answer;
    // Qt's painter hands slices of its work to the global pool and waits for
    // them; two threads are all a two-core machine has.
    const int globalThreads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    // However the test ends, no probe is left waiting or running after it.
    const auto settle = qScopeGuard([&] {
        answer.release(100);
        waitingWorkPool()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(globalThreads);
    });
    std::atomic<bool> probedOnGuiThread = false;
    std::atomic<int> probes = 0;
    QThread* gui = QThread::currentThread();
    TaskHistoryView view(context([&](const QUrl& file) {
        if (QThread::currentThread() == gui)
            probedOnGuiThread = true;
        ++probes;
        // Bounded, so a check made on the GUI thread fails the test instead of hanging it.
        answer.tryAcquire(1, 10000);
        return OutputFileCheck::fileExists(file);
    }));
    view.resize(900, 700);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return probes.load() >= 1; }));

    // While the checks hang the page keeps working, and the rows act on every output.
    view.setQuery(QStringLiteral("scan"));
    EXPECT_EQ(listed(view), QList<Job*>{gone});
    view.setQuery({});
    EXPECT_EQ(listed(view).size(), 2);
    JobRow* split = view.row(twoFiles->id());
    JobRow* scan = view.row(gone->id());
    ASSERT_TRUE(waitUntil([&] { return split->isCheckingFiles() && scan->isCheckingFiles(); }));
    EXPECT_FALSE(split->hasVerifiedFiles());
    EXPECT_EQ(split->fileLabel()->text(), QStringLiteral("part-1.pdf (+1)"));
    EXPECT_TRUE(split->showInFilesButton()->isVisible());

    answer.release(100);
    ASSERT_TRUE(waitUntil([&] { return split->hasVerifiedFiles() && scan->hasVerifiedFiles(); }));
    EXPECT_FALSE(probedOnGuiThread);

    // One of two left: the buttons act on it alone and the name has no count.
    EXPECT_EQ(split->shownFiles(), QList<QUrl>{*twoFiles->outputs()[1].url});
    EXPECT_EQ(split->fileLabel()->text(), QStringLiteral("part-2.pdf"));
    EXPECT_TRUE(split->showInFilesButton()->isVisible());
    EXPECT_FALSE(split->missingFilesLabel()->isVisible());
    QTest::mouseClick(split->showInFilesButton(), Qt::LeftButton);
    ASSERT_EQ(reveal.requests.size(), 1);
    EXPECT_EQ(reveal.requests.first(), QList<QUrl>{*twoFiles->outputs()[1].url});

    // None left: the row says so in place of the buttons.
    EXPECT_TRUE(scan->missingFilesLabel()->isVisible());
    EXPECT_FALSE(scan->showInFilesButton()->isVisible());
    EXPECT_FALSE(scan->openButton()->isVisible());
}

TEST_F(TaskHistory, AFileDeletedLaterIsNoticedWhenTheRowComesBackIntoView)
{
    Job* job = completedJob(QStringLiteral("Export scan"), QStringLiteral("files.pdf-studio"),
                            {fileOutput(QStringLiteral("scan.pdf"))});
    TaskHistoryView view(context());
    view.resize(900, 700);
    view.show();
    JobRow* row = view.row(job->id());
    ASSERT_TRUE(waitUntil([&] { return row->hasVerifiedFiles(); }));
    EXPECT_TRUE(row->showInFilesButton()->isVisible());

    ASSERT_TRUE(QFile::remove(job->outputs()[0].url->toLocalFile()));
    // Still in view: nothing checks again on its own.
    QCoreApplication::processEvents();
    EXPECT_FALSE(row->isCheckingFiles());
    EXPECT_FALSE(row->missingFilesLabel()->isVisible());
    view.hide();
    view.show();
    EXPECT_TRUE(waitUntil([&] { return row->missingFilesLabel()->isVisible(); }));
}

TEST_F(TaskHistory, TextsFollowTheLanguage)
{
    makeJobsOfEveryState();
    TaskHistoryView view(context());
    EXPECT_EQ(view.chips()[0]->title(), QStringLiteral("All"));
    EXPECT_EQ(view.searchField()->lineEdit()->placeholderText(), QStringLiteral("Search history…"));
    JobRow* row = view.row(completed->id());
    EXPECT_EQ(row->showInFilesButton()->text(), QStringLiteral("Show in Files"));
    l10n.setLanguage(AppLanguage::vietnamese);
    EXPECT_EQ(row->showInFilesButton()->text(), QString::fromUtf8("Hi\u1ec7n trong T\u1ec7p"));
    EXPECT_EQ(view.row(cancelled->id())->cancelledLabel()->text(), QString::fromUtf8("\u0110\u00e3 h\u1ee7y"));
}

} // namespace TaskHistoryViewTestFile
