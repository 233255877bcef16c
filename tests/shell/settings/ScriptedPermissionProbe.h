#pragma once

#include "framework/PermissionProbe.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QThread>

#include <memory>

// A probe that answers from a map the test sets (missing entries are denied)
// and notes when each permission was asked, in milliseconds since it was made.
// Installed as the shared probe for the test's lifetime; the one before it
// comes back afterwards.
class ScriptedPermissionProbe : public PermissionProbe {
public:
    ScriptedPermissionProbe() { clock_.start(); }

    static std::shared_ptr<ScriptedPermissionProbe> install()
    {
        auto probe = std::make_shared<ScriptedPermissionProbe>();
        PermissionProbe::setShared(probe);
        return probe;
    }
    static void uninstall() { PermissionProbe::setShared(nullptr); }

    PermissionStatus status(Permission permission) const override
    {
        QMutexLocker lock(&mutex_);
        asked_[permission].append(clock_.elapsed());
        if (const auto slow = slowAnswers_.find(permission); slow != slowAnswers_.end()) {
            const auto [answer, delayMs] = slow.value();
            slowAnswers_.erase(slow);
            lock.unlock();
            QThread::msleep(delayMs);
            lock.relock();
            ++slowAnswersGiven_;
            return answer;
        }
        return answers_.value(permission, PermissionStatus::denied);
    }

    // The next ask of permission takes delayMs and answers status; later asks
    // answer from the map again, so a later probe can overtake this one.
    void answerNextSlowly(Permission permission, PermissionStatus status, int delayMs)
    {
        QMutexLocker lock(&mutex_);
        slowAnswers_.insert(permission, {status, delayMs});
    }
    int slowAnswersGiven() const
    {
        QMutexLocker lock(&mutex_);
        return slowAnswersGiven_;
    }

    void answer(Permission permission, PermissionStatus status)
    {
        QMutexLocker lock(&mutex_);
        answers_.insert(permission, status);
    }
    void grantAll()
    {
        for (Permission permission : allPermissions())
            answer(permission, PermissionStatus::granted);
    }
    // All granted but the one.
    void grantAllBut(Permission missing)
    {
        grantAll();
        answer(missing, PermissionStatus::denied);
    }

    QList<qint64> askedAt(Permission permission) const
    {
        QMutexLocker lock(&mutex_);
        return asked_.value(permission);
    }
    int timesAsked(Permission permission) const { return int(askedAt(permission).size()); }

private:
    mutable QMutex mutex_;
    QElapsedTimer clock_;
    QMap<Permission, PermissionStatus> answers_;
    mutable QMap<Permission, std::pair<PermissionStatus, int>> slowAnswers_;
    mutable int slowAnswersGiven_ = 0;
    mutable QMap<Permission, QList<qint64>> asked_;
};
