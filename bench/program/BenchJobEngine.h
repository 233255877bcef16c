#pragma once

#include "framework/jobs/Job.h"
#include "framework/jobs/JobEngine.h"
#include "platform/SettingsStore.h"
#include "platform/linux/FileReveal.h"
#include "services/localization/LocalizationCenter.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/purge/TimerPurgeScheduler.h"

#include <QCoreApplication>
#include <QDir>

// The job engine a page's batch runs on, for a benchmark that times the batch
// as the page submits it: settings and history in the given folder, nothing
// revealed, the texts in English.
class BenchJobEngine {
public:
    explicit BenchJobEngine(const QString& folder)
        : settings(QDir(folder).filePath(QStringLiteral("bench.conf")))
        , purgeCenter(std::make_unique<TimerPurgeScheduler>(), {}, [] {})
        , engine(settings, QDir(folder).filePath(QStringLiteral("data")), purgeCenter, reveal)
        , l10n(settings)
    {
        engine.setAutoRevealInFileManager(false);
    }

    // Runs the event loop until the job has ended, its follow-ups included,
    // sleeping until events come: a loop that polls would spend a core of its
    // own while the job runs, and count it as the job's.
    static void waitFor(const Job* job)
    {
        while (job->state().isRunning() || job->hasTask())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }

private:
    class NoReveal final : public FileReveal {
    public:
        void showItems(const QList<QUrl>&) override {}
    };

public:
    SettingsStore settings;
    MemoryPurgeCenter purgeCenter;
    NoReveal reveal;
    JobEngine engine;
    LocalizationCenter l10n;
};
