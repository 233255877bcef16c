#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/Job.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <limits>
#include <optional>

// One finished job as "job_history.json" keeps it.
struct PersistedJobRecord {
    QUuid id;
    QString title;
    QString toolID;
    QDateTime createdAt; // whole seconds, UTC
    Job::State state;    // completed, failed or cancelled
    QList<Artifact> outputs;
    QList<Job::ItemFailure> failures;

    // The record of a finished job; texts cut to Artifact::maxTextLength characters.
    static PersistedJobRecord from(const Job& job);
    // A finished job in the stored state, with new artifact and failure ids.
    Job* makeJob(QObject* parent) const;

    QJsonObject toJson() const;
    // None when a required key is missing or a value has the wrong form.
    static std::optional<PersistedJobRecord> fromJson(const QJsonObject& object);
};

// The stored date form: "2024-05-06T07:08:09Z".
QString historyDateString(const QDateTime& date);
// Internet date-times with whole seconds, "Z" or a "+hh:mm" offset; fractions are refused.
std::optional<QDateTime> historyDateFromString(const QString& text);

// What a history file holds: the readable records in file order, and whether
// anything in it could not be read (a record, or the file as a whole).
struct DecodedJobHistory {
    QList<PersistedJobRecord> records;
    int unreadableRecords = 0;
    bool unreadableFile = false;

    bool hasUnreadableContent() const { return unreadableFile || unreadableRecords > 0; }
};
QByteArray encodeJobHistory(const QList<PersistedJobRecord>& records);
// Stops after recordLimit readable records: the rest counts as unreadable, so it is
// set aside instead of being turned into jobs nobody keeps.
DecodedJobHistory decodeJobHistory(const QByteArray& data, int recordLimit = std::numeric_limits<int>::max());
