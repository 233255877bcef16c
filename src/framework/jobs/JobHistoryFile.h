#pragma once

#include "framework/jobs/JobHistoryRecord.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>

// "job_history.json" in a data folder. Every read and write runs on one serial
// worker, in the order asked. Writes are atomic: a failed write leaves the
// previous file. A file with content that cannot be read is kept beside as
// "job_history.json.unreadable-<UTC time>" before anything replaces it.
class JobHistoryFile {
public:
    static constexpr int maxRecords = 100;
    // Of a larger file only this much is read, and the file is set aside.
    static constexpr qint64 maxFileBytes = 16 << 20;

    explicit JobHistoryFile(QString dataFolder);
    ~JobHistoryFile();

    QString filePath() const;

    // Reads the file on the worker and hands the result to done on context's thread.
    void load(QObject* context, std::function<void(DecodedJobHistory)> done);
    // Writes the records (at most maxRecords) on the worker.
    void save(QList<PersistedJobRecord> records);
    // Blocks until every read and write asked for so far has run.
    void waitForDone();

    // The name the unreadable file gets set aside under (one that is free).
    static QString setAsidePath(const QString& filePath, const QDateTime& now);

private:
    QString dataFolder_;
    QThreadPool worker_;
};
