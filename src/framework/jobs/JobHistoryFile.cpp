#include "framework/jobs/JobHistoryFile.h"

#include "platform/AtomicFileWrite.h"
#include "services/futures/WaitingWork.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

JobHistoryFile::JobHistoryFile(QString dataFolder) : dataFolder_(std::move(dataFolder))
{
    worker_.setObjectName(QStringLiteral("com.brimora.jobhistory.save"));
    worker_.setMaxThreadCount(1); // one thread runs the queue in order
    worker_.setExpiryTimeout(-1);
    // Its thread would otherwise live on after the last save, with what it kept for itself.
    endIdleThreadsAlsoOf(worker_);
}

JobHistoryFile::~JobHistoryFile()
{
    stopEndingIdleThreadsOf(worker_);
    worker_.waitForDone();
}

QString JobHistoryFile::filePath() const { return dataFolder_ + QStringLiteral("/job_history.json"); }

QString JobHistoryFile::setAsidePath(const QString& filePath, const QDateTime& now)
{
    const QString stem = filePath + QStringLiteral(".unreadable-") + now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString candidate = stem;
    for (int number = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++number)
        candidate = stem + QLatin1Char('-') + QString::number(number);
    return candidate;
}

void JobHistoryFile::load(QObject* context, std::function<void(DecodedJobHistory)> done)
{
    const QString path = filePath();
    QPointer<QObject> receiver(context);
    worker_.start([path, receiver, context, done = std::move(done)] {
        DecodedJobHistory history;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            // Only the head of a file far past what maxRecords records take is read;
            // the whole file is set aside.
            const bool oversized = file.size() > maxFileBytes;
            // The kept records nearly always lie in the first MiB.
            QByteArray head = file.read(std::min(maxFileBytes, qint64(1) << 20));
            history = decodeJobHistory(head, maxRecords);
            if (history.records.size() < maxRecords && file.size() > head.size()) {
                head += file.read(maxFileBytes - head.size());
                history = decodeJobHistory(head, maxRecords);
            }
            if (oversized && !history.hasUnreadableContent())
                ++history.unreadableRecords;
            file.close();
        }
        const bool setAside = history.hasUnreadableContent();
        QMetaObject::invokeMethod(
            context, [receiver, done, history = std::move(history)] {
                if (receiver)
                    done(history);
            },
            Qt::QueuedConnection);
        // Kept beside, so what could not be read here is not lost to the next save;
        // saves queue behind this on the same worker, so the copy comes first.
        if (setAside)
            QFile::copy(path, setAsidePath(path, QDateTime::currentDateTimeUtc()));
    });
}

void JobHistoryFile::save(QList<PersistedJobRecord> records)
{
    if (records.size() > maxRecords)
        records.resize(maxRecords);
    const QString folder = dataFolder_;
    const QString path = filePath();
    worker_.start([folder, path, records = std::move(records)] {
        QDir().mkpath(folder);
        // On failure the previous file stays; the next save tries again.
        (void)writeFileAtomically(path, encodeJobHistory(records));
    });
}

void JobHistoryFile::waitForDone() { worker_.waitForDone(); }
