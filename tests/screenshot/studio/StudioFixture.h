#pragma once

#include "platform/SettingsStore.h"
#include "screenshot/analysis/ScreenshotAnalyzer.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/BackgroundPools.h"
#include "support/TempHome.h"
#include "support/TestTools.h"

#include <QDir>
#include <QPainter>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <mutex>

// The analyzer's entry points, counted, each call's image size noted, then
// passed on to the real analyzer.
struct CountingAnalyzer {
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    std::shared_ptr<QList<QSize>> smartCalls = std::make_shared<QList<QSize>>();
    std::shared_ptr<int> lineCalls = std::make_shared<int>(0);

    ScreenshotStudioStore::Analyzer entryPoints() const
    {
        const ScreenshotStudioStore::Analyzer real = ScreenshotStudioStore::Analyzer::of(ScreenshotAnalyzer::shared());
        return {[real, lock = lock, calls = smartCalls](const QImage& image) {
                    {
                        const std::lock_guard guard(*lock);
                        calls->append(image.size());
                    }
                    return real.analyzeSmart(image);
                },
                [real, lock = lock, calls = lineCalls](const QImage& image) {
                    {
                        const std::lock_guard guard(*lock);
                        ++*calls;
                    }
                    return real.recognizeLines(image);
                }};
    }
    QList<QSize> smart() const
    {
        const std::lock_guard guard(*lock);
        return *smartCalls;
    }
    int lines() const
    {
        const std::lock_guard guard(*lock);
        return *lineCalls;
    }
};

// A Studio store over the test's own settings, purge center, navigation,
// capture controller, counted analyzer, hand-moved clock and spill folder.
class StudioFixture : public ::testing::Test {
protected:
    TempHome home;
    SettingsStore settings{home.settingsFile()};
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};
    BareNavigation navigation;
    std::unique_ptr<ScreenshotShortcutController> captures;
    CountingAnalyzer analyzer;
    // In place of the counted real analyzer, when set before makeStore().
    std::optional<ScreenshotStudioStore::Analyzer> analyzerOverride;
    ManualPurgeScheduler* clock = nullptr;
    std::unique_ptr<ScreenshotStudioStore> store;

    QString spillFolder() const { return home.runtimeDir(); }
    QString filesFolder() const { return home.path() + QStringLiteral("/files"); }

    void SetUp() override
    {
        QDir().mkpath(spillFolder());
        QDir().mkpath(filesFolder());
        ScreenshotShortcutController::Services services;
        services.purgeCenter = &purgeCenter;
        services.navigation = &navigation.nav;
        captures = std::make_unique<ScreenshotShortcutController>(settings, std::move(services));
    }

    void TearDown() override
    {
        store.reset();
        // Work still on the pools must not outlive the fixture's folders.
        waitForBackgroundPools();
    }

    ScreenshotStudioStore& makeStore()
    {
        ScreenshotStudioStore::Services services;
        services.defaults = &settings;
        services.purgeCenter = &purgeCenter;
        services.navigation = &navigation.nav;
        services.captures = captures.get();
        services.analyzer = analyzerOverride ? *analyzerOverride : analyzer.entryPoints();
        auto scheduler = std::make_unique<ManualPurgeScheduler>();
        clock = scheduler.get();
        services.scheduler = std::move(scheduler);
        services.spillFolder = [folder = spillFolder()]() -> std::expected<QString, QString> { return folder; };
        store = std::make_unique<ScreenshotStudioStore>(std::move(services));
        return *store;
    }

    // Moves the store's clock on by ms.
    void advance(int ms) { clock->advanceTo(clock->now() + ms); }

    // Waits for the work on the pool and takes its results in, and again for
    // work those results started (a render that waited for its reduced copy).
    // A job started while results are taken in may be done before the pool is
    // looked at, with its own result still waiting: so the passes go on until
    // three in a row find the pool idle, one for each link of the longest
    // chain here (the reduced copy, the render that waited for it, its result).
    static void settle()
    {
        for (int idlePasses = 0; idlePasses < 3;) {
            waitForBackgroundPools();
            QCoreApplication::processEvents();
            idlePasses = backgroundPoolsIdle() ? idlePasses + 1 : 0;
        }
    }

    // Lets the settle time pass and waits for the render it starts.
    bool renderSettles()
    {
        advance(ScreenshotStudioStore::renderSettleMs);
        settle();
        return store->renderedOutput().has_value();
    }

    // Four quadrants of different colours, so scaling, cropping or another image shows.
    static QImage pattern(int width, int height, QColor first = QColor(200, 30, 40))
    {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.fillRect(0, 0, width / 2, height / 2, first);
        painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(20, 160, 60));
        painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(30, 60, 210));
        painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(240, 220, 20));
        return image;
    }

    // Writes an image file into the test's files folder and returns its URL.
    QUrl writeImageFile(const QString& name, const QImage& image) const
    {
        const QString path = filesFolder() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return QUrl::fromLocalFile(path);
    }

    // The same pixels, whatever the formats.
    static bool samePixels(const QImage& a, const QImage& b)
    {
        return a.size() == b.size()
               && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
    }

    QStringList spillFiles() const
    {
        return QDir(spillFolder()).entryList({QStringLiteral("brimora-ss-spill-*.png")}, QDir::Files);
    }
};
