#pragma once

#include "framework/jobs/Artifact.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>

// One unit of tool work with its published state, progress, outputs and the
// inputs of a batch that failed. Lives on the GUI thread; the engine is the
// only code that finishes it, and cancel() the only way in from outside.
class Job : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString toolID READ toolID CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(Job::State state READ state NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QList<Artifact> outputs READ outputs NOTIFY outputsChanged)
    Q_PROPERTY(QList<Job::ItemFailure> failures READ failures NOTIFY failuresChanged)
public:
    class State {
    public:
        enum class Kind { running, completed, failed, cancelled };

        static State running() { return State(Kind::running); }
        static State completed() { return State(Kind::completed); }
        static State failed(QString message) { return State(Kind::failed, std::move(message)); }
        static State cancelled() { return State(Kind::cancelled); }

        State() = default;
        Kind kind() const { return kind_; }
        bool isRunning() const { return kind_ == Kind::running; }
        // The failure message; empty for the other states.
        const QString& message() const { return message_; }

        friend bool operator==(const State&, const State&) = default;

    private:
        explicit State(Kind kind, QString message = {}) : kind_(kind), message_(std::move(message)) {}
        Kind kind_ = Kind::running;
        QString message_;
    };

    // An input of a batch that gave no output, by its display name.
    struct ItemFailure {
        QUuid id = QUuid::createUuid();
        QString item;
        QString message;

        friend bool operator==(const ItemFailure&, const ItemFailure&) = default;
    };

    Job(QUuid id, QString title, QString toolID, QDateTime createdAt, QObject* parent = nullptr);

    QUuid id() const { return id_; }
    const QString& title() const { return title_; }
    const QString& toolID() const { return toolID_; }
    const QDateTime& createdAt() const { return createdAt_; }
    const State& state() const { return state_; }
    double progress() const { return progress_; }
    const QList<Artifact>& outputs() const { return outputs_; }
    const QList<ItemFailure>& failures() const { return failures_; }

    // Stops the running work (it sees the request through its context) and,
    // when the job is still running, marks it cancelled. Finished jobs stay as they are.
    void cancel();

    // The running work's stop request; none when nothing runs.
    bool hasTask() const { return task_.has_value(); }
    void setTask(std::stop_source task) { task_ = std::move(task); }
    void clearTask() { task_.reset(); }
    bool isTaskCancelled() const { return task_ && task_->stop_requested(); }
    // Asks the running work to stop without ending the job (the application is quitting).
    void requestTaskStop()
    {
        if (task_)
            task_->request_stop();
    }

    // For the engine.
    void setState(const State& state);
    void setProgress(double progress);
    void setOutputs(const QList<Artifact>& outputs);
    void setFailures(const QList<ItemFailure>& failures);

Q_SIGNALS:
    void stateChanged();
    void progressChanged();
    void outputsChanged();
    void failuresChanged();

private:
    const QUuid id_;
    const QString title_;
    const QString toolID_;
    const QDateTime createdAt_;
    State state_;
    double progress_ = 0;
    QList<Artifact> outputs_;
    QList<ItemFailure> failures_;
    std::optional<std::stop_source> task_;
};

QString toString(const Job::State& state);
size_t qHash(const Job::ItemFailure& failure, size_t seed = 0);
