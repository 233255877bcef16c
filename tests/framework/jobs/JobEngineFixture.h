#pragma once

#include "framework/jobs/JobEngine.h"
#include "framework/jobs/PlacedOutputs.h"
#include "platform/SettingsStore.h"
#include "platform/linux/FileReveal.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/theme/ToolTheme.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// The file manager as the engine sees it: every request it was given.
class RecordingReveal final : public FileReveal {
public:
    void showItems(const QList<QUrl>& urls) override { requests.append(urls); }
    QList<QList<QUrl>> requests;
};

// One failure notice as the UI would get it.
struct ShownFailure {
    QString title;
    QString subtitle;
    QString symbol;
    ToolTheme theme;
    double seconds = 0;
};

// A job engine over a test home: its own settings file, data folder, purge
// center and file manager. The test home lies in the system temporary folder,
// so the engine is given the home's own places: a temporary folder inside it,
// and its Downloads, Desktop and home.
class JobEngineFixture : public ::testing::Test {
protected:
    TempHome home;
    std::unique_ptr<SettingsStore> settings = std::make_unique<SettingsStore>(home.settingsFile());
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};
    RecordingReveal reveal;
    QList<ShownFailure> failuresShown;
    std::unique_ptr<JobEngine> engine;

    void SetUp() override
    {
        for (const char* folder : {"Downloads", "Desktop", "Pictures", "tmp"})
            QDir().mkpath(home.path() + QLatin1Char('/') + QLatin1String(folder));
    }

    QString dataFolder() const { return home.dataHome() + QStringLiteral("/Brimora"); }
    QString pictures() const { return home.path() + QStringLiteral("/Pictures"); }
    QString downloads() const { return home.path() + QStringLiteral("/Downloads"); }
    OutputLocations places() const
    {
        OutputLocations p;
        p.temporaryRoots = {home.path() + QStringLiteral("/tmp")};
        p.downloads = downloads();
        p.desktop = home.path() + QStringLiteral("/Desktop");
        p.home = home.path();
        return p;
    }

    // What a tool's work is given when a test calls it without the engine: the
    // home's places, stop, and a record of the files it places.
    JobContext workContext(std::stop_token stop = {}) const
    {
        JobContext context;
        context.outputLocations = places();
        context.stopToken = std::move(stop);
        context.placedOutputs = std::make_shared<PlacedOutputs>();
        return context;
    }

    // A new engine, as after a launch; the history merge is waited for.
    JobEngine& startEngine(ProgressThrottle::Clock clock = &ProgressThrottle::steadySeconds)
    {
        engine.reset();
        settings = std::make_unique<SettingsStore>(home.settingsFile());
        engine = std::make_unique<JobEngine>(*settings, dataFolder(), purgeCenter, reveal, std::move(clock), places());
        engine->setFailurePresenter([this](const QString& title, const QString& subtitle, const QString& symbol,
                                           const ToolTheme& theme, double seconds) {
            failuresShown.append({title, subtitle, symbol, theme, seconds});
        });
        EXPECT_TRUE(waitUntil([&] { return engine->isHistoryMerged(); }));
        return *engine;
    }

    static bool finished(const Job* job, int timeoutMs = 10000)
    {
        return waitUntil([&] { return !job->state().isRunning() && !job->hasTask(); }, timeoutMs);
    }

    QByteArray historyFile()
    {
        engine->waitForHistoryWrites();
        QFile file(engine->historyFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// What tools do with one output: make it through the context, write it, place
// it, return it as the artifact. beforePlacing runs between writing and placing.
inline JobEngine::WorkResult writeOutput(const JobContext& context, const QUrl& input, const QString& suffix,
                                         const QString& extension, const std::function<bool(const QString&)>& write,
                                         const std::function<void()>& beforePlacing = {})
{
    auto output = context.makeOutput(input, suffix, extension);
    if (!output)
        return std::unexpected(output.error());
    if (!write(output->path()))
        return std::unexpected(JobError::systemFailure(QStringLiteral("Could not write")));
    if (beforePlacing)
        beforePlacing();
    const auto url = output->place();
    if (!url)
        return std::unexpected(url.error());
    Artifact artifact;
    artifact.url = *url;
    return QList<Artifact>{artifact};
}

// Holds a worker until the test lets it go, so a test can act while work runs.
struct Gate {
    QSemaphore entered;
    QSemaphore released;
    void pass()
    {
        entered.release();
        released.acquire();
    }
    bool waitEntered() { return waitUntil([&] { return entered.tryAcquire(); }); }
    void open() { released.release(); }
};
