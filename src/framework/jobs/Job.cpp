/*
 * Holds one job's state and publishes its changes. The setters compare first, then store, then
 * emit, so listeners read the new value and an equal assignment stays silent; cancel() changes the
 * state through the same path.
 */
#include "framework/jobs/Job.h"

#include <QHash>

Job::Job(QUuid id, QString title, QString toolID, QDateTime createdAt, QObject* parent)
    : QObject(parent), id_(id), title_(std::move(title)), toolID_(std::move(toolID)), createdAt_(std::move(createdAt))
{
}

void Job::cancel()
{
    // Requested before the state changes, so a slot run by stateChanged already sees
    // isTaskCancelled() as true when a task is set.
    if (task_)
        task_->request_stop();
    if (state_.isRunning())
        setState(State::cancelled());
}

void Job::setState(const State& state)
{
    if (state_ == state)
        return;
    state_ = state;
    Q_EMIT stateChanged();
}

void Job::setProgress(double progress)
{
    if (progress_ == progress)
        return;
    progress_ = progress;
    Q_EMIT progressChanged();
}

void Job::setOutputs(const QList<Artifact>& outputs)
{
    if (outputs_ == outputs)
        return;
    outputs_ = outputs;
    Q_EMIT outputsChanged();
}

void Job::setFailures(const QList<ItemFailure>& failures)
{
    if (failures_ == failures)
        return;
    failures_ = failures;
    Q_EMIT failuresChanged();
}

QString toString(const Job::State& state)
{
    switch (state.kind()) {
    case Job::State::Kind::running: return QStringLiteral("running");
    case Job::State::Kind::completed: return QStringLiteral("completed");
    // The message is part of the text: a failure with "disk full" gives "failed(disk full)".
    case Job::State::Kind::failed: return QStringLiteral("failed(") + state.message() + QLatin1Char(')');
    case Job::State::Kind::cancelled: return QStringLiteral("cancelled");
    }
    return {};
}

size_t qHash(const Job::ItemFailure& failure, size_t seed)
{
    // Covers the same fields as operator==. The id is included, so two failures with the same item
    // and message but different ids remain distinct.
    return qHashMulti(seed, failure.id, failure.item, failure.message);
}
