// historyLoad: how long a launch takes to merge "job_history.json" when the file
// holds far more records than are kept, beside the same load of a normal file
// (the records kept, no more). Both run the real engine on a temporary folder.
#include "BenchRegistry.h"

#include "framework/jobs/JobEngine.h"
#include "framework/jobs/JobHistoryFile.h"
#include "platform/SettingsStore.h"
#include "platform/linux/FileReveal.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/purge/TimerPurgeScheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

namespace {

// The engine needs a FileReveal; this one does nothing, so the bench opens no file manager.
class NoReveal final : public FileReveal {
public:
    void showItems(const QList<QUrl>&) override {}
};

// Builds the JSON array by hand, with a comma before each record but the first. Each record gets a
// fresh UUID, so no two share an id, while the rest differs only in the number in the title.
QByteArray historyOf(qint64 records)
{
    QByteArray content = "[";
    for (qint64 i = 0; i < records; ++i) {
        if (i > 0)
            content += ',';
        content += "{\"id\":\"" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8()
            + "\",\"title\":\"Convert " + QByteArray::number(i)
            + " images\",\"toolID\":\"images.convert\",\"createdAt\":\"2026-05-06T07:08:09Z\","
              "\"state\":{\"completed\":{}},\"outputs\":[{\"kind\":\"file\",\"path\":\"/home/u/Pictures/a.webp\"}],"
              "\"failures\":[]}";
    }
    return content + ']';
}

// Milliseconds from making the engine to its merged history.
double loadMs(const QByteArray& history)
{
    // A new folder for each call keeps one load from seeing another's history. It is declared
    // before the engine and thus removed after it, as locals are destroyed in reverse order; the
    // same holds for the settings, purge center and reveal that the engine is given.
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    QFile file(data + QStringLiteral("/job_history.json"));
    // No real time is negative, so historyLoad can take -1 as a failed write.
    if (!file.open(QIODevice::WriteOnly) || file.write(history) != history.size())
        return -1;
    // Closing flushes what QFile still buffers, so the engine finds the whole file.
    file.close();
    SettingsStore settings(dir.filePath(QStringLiteral("bench.conf")));
    MemoryPurgeCenter purgeCenter(std::make_unique<TimerPurgeScheduler>(), {}, [] {});
    NoReveal reveal;
    QElapsedTimer clock;
    clock.start();
    JobEngine engine(settings, data, purgeCenter, reveal);
    // Events have to be served while waiting. The call returns at once when none are pending, so
    // this loop polls instead of sleeping and notices the merge soon after it is done.
    while (!engine.isHistoryMerged())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // The time is taken before the wait below, so writing the history back does not count towards
    // it.
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    engine.waitForHistoryWrites();
    return ms;
}

int historyLoad(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool ok = true;
    // Without an argument ok stays true and 200000 is used; text that is no number clears it and
    // leads to the usage message.
    const qint64 records = arguments.isEmpty() ? 200000 : arguments.first().toLongLong(&ok);
    if (!ok || records < 1) {
        err << "usage: brimora-bench historyLoad [RECORDS (default 200000)]\n";
        return 2;
    }
    const QByteArray large = historyOf(records);
    const QByteArray normal = historyOf(JobHistoryFile::maxRecords);
    const double normalMs = loadMs(normal);
    const double largeMs = loadMs(large);
    if (normalMs < 0 || largeMs < 0) {
        err << "historyLoad: could not write the history files\n";
        return 1;
    }
    out << "normal history: " << JobHistoryFile::maxRecords << " records, " << normal.size() << " bytes, "
        << QString::number(normalMs, 'f', 1) << " ms\n";
    out << "oversized history: " << records << " records, " << large.size() << " bytes, "
        << QString::number(largeMs, 'f', 1) << " ms\n";
    // With 20 ms for the normal file and 50 ms for the oversized one this prints 2.50.
    out << "ratio oversized/normal: " << QString::number(largeMs / normalMs, 'f', 2) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(historyLoad, "launch-time merge of an oversized job history beside a normal one", historyLoad);
