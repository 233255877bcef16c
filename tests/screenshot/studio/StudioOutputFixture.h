/*
 * Builds a Studio page whose output actions run against replaceable services, so a test can watch
 * and steer copies, saves, pins and hand-offs. makePage() creates the store, job engine, pin
 * manager, actions and page in that order, because later objects are given raw pointers to earlier
 * ones, and TearDown() takes the page, actions and pins down in reverse. realTimers, realClipboard
 * and realDialog are read while makePage() runs and must be set before it. clipboardTakes,
 * chosenPath, realHide and holdRenders are looked up at each call, so a test may change them
 * between actions. runs() starts an action and waits for its finishing signal.
 */
#pragma once

#include "framework/jobs/JobEngine.h"
#include "platform/FloatingPanelSystem.h"
#include "platform/linux/FileReveal.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "screenshot/capture/WallpaperLibrary.h"
#include "screenshot/studio/ScreenshotStudioView.h"
#include "screenshot/studio/ScreenshotStyleInspector.h"
#include "screenshot/studio/StudioOutputActions.h"
#include "StudioFixture.h"

#include "support/ViewServices.h"
#include "ui/toast/StudioToastController.h"
#include "ui/toast/StudioToastView.h"

#include <QSemaphore>

// The Studio page over a store, job engine, toasts, pins and navigation of the
// test's own, with output actions whose clipboard, save chooser, window hiding
// and clock the test holds. Renders are real; a test may hold them back.
class StudioOutputFixture : public StudioFixture {
protected:
    // Goes to the job engine in place of a real file revealer, so a finished job opens no file
    // manager during a test.
    class QuietReveal final : public FileReveal {
    public:
        void showItems(const QList<QUrl>&) override {}
    };

    ViewServices view;
    QuietReveal reveal;
    std::unique_ptr<JobEngine> jobEngine;
    // Takes references into view while it is constructed, so view has to stay declared above it:
    // members are initialised in declaration order.
    StudioToastController toasts{view.theme, view.l10n, FloatingPanelSystem::create()};
    std::unique_ptr<PinnedScreenshotManager> pins;
    // An empty folder: no desktop pictures, so the Wallpaper tab has no thumbnails.
    WallpaperLibrary wallpapers{{home.path() + QStringLiteral("/no-pictures")}};
    // Borrowed from the scheduler that makePage() moves into the actions. It stays null with
    // realTimers, and is valid no longer than the actions that received it.
    ManualPurgeScheduler* actionClock = nullptr;
    std::unique_ptr<StudioOutputActions> actions;
    std::unique_ptr<ScreenshotStudioView> page;

    // What the test's services saw.
    QList<QByteArray> clipboard;
    // The answer of the test's clipboard. False refuses the PNG and leaves the clipboard list as
    // it was.
    bool clipboardTakes = true;
    QList<QString> proposedPaths;
    // What the test's save chooser returns; without a value it plays a cancelled dialog.
    std::optional<QString> chosenPath;
    int hides = 0;
    // Hides the windows for real as well; hides counts the request either way.
    bool realHide = false;
    // The real save dialog, clipboard and timers in place of the test's.
    bool realDialog = false;
    bool realClipboard = false;
    bool realTimers = false;
    // While set, each render waits for a release (heldRenders.release()).
    std::shared_ptr<std::atomic_bool> holdRenders = std::make_shared<std::atomic_bool>(false);
    // Starts with no permits, so a held render blocks at once, and each release() lets one render
    // go on.
    std::shared_ptr<QSemaphore> heldRenders = std::make_shared<QSemaphore>(0);
    // Counts renders that reached the hold. It is not lowered when they are released, so it is a
    // running total.
    std::shared_ptr<std::atomic_int> rendersWaiting = std::make_shared<std::atomic_int>(0);

    QString outputFolder() const { return home.path() + QStringLiteral("/Exports"); }

    void TearDown() override
    {
        // A render blocked in acquire() would not return by itself, so permits are handed out
        // before the actions go. They are harmless when nothing waits.
        heldRenders->release(100);
        // The page points at the actions and the actions point at the pins, so users go before
        // what they use, and the base class cleans up last.
        page.reset();
        actions.reset();
        pins.reset();
        StudioFixture::TearDown();
    }

    // The page with its own actions; the inspector's colour clock is the store's clock.
    ScreenshotStudioView& makePage()
    {
        makeStore();
        store->setAutoSmartScanEnabled(false);
        jobEngine = std::make_unique<JobEngine>(settings, home.dataHome() + QStringLiteral("/Brimora"), purgeCenter,
                                                reveal);
        // Tests compare the job list before and after a save, so the stored history must be merged
        // first. EXPECT is used because ASSERT needs a function returning void, and this one
        // returns a reference.
        EXPECT_TRUE(waitUntil([&] { return jobEngine->isHistoryMerged(); }));
        PinnedScreenshotManager::Services pinServices;
        pinServices.purgeCenter = &purgeCenter;
        pinServices.studioToasts = &toasts;
        pinServices.theme = &view.theme;
        pinServices.l10n = &view.l10n;
        pins = std::make_unique<PinnedScreenshotManager>(std::move(pinServices));

        StudioOutputActions::Services services;
        services.store = store.get();
        services.navigation = &navigation.nav;
        services.registry = &navigation.registry;
        services.jobEngine = jobEngine.get();
        services.toasts = &toasts;
        services.pins = pins.get();
        services.l10n = &view.l10n;
        if (!realTimers) {
            auto scheduler = std::make_unique<ManualPurgeScheduler>();
            // The raw pointer is taken before the move, which leaves the local unique_ptr empty.
            actionClock = scheduler.get();
            services.scheduler = std::move(scheduler);
        }
        if (!realClipboard) {
            services.copyToClipboard = [this](const QByteArray& png) {
                if (!clipboardTakes)
                    return false;
                clipboard.append(png);
                return true;
            };
        }
        if (!realDialog) {
            services.chooseSavePath = [this](QWidget*, const QString& proposed, bool) {
                proposedPaths.append(proposed);
                return chosenPath;
            };
        }
        services.hideApplication = [this] {
            ++hides;
            if (realHide)
                StudioOutputActions::hideApplicationWindows();
        };
        // The folder is worked out once, here, and captured by value, so each hand-off gets the
        // same folder and this step cannot fail.
        services.handOffFolder = [folder = spillFolder()]() -> std::expected<QString, QString> { return folder; };
        // Captures shared pointers rather than this, so a render still running keeps its flag,
        // semaphore and counter alive by itself.
        services.render = [hold = holdRenders, held = heldRenders, waiting = rendersWaiting](
                              const ScreenshotDocument& document, const QImage& source) {
            // The count goes up before the wait, so a test that sees it knows the render has begun
            // with its arguments. Clearing the flag does not wake a render already blocked; that
            // takes a permit.
            if (*hold) {
                ++*waiting;
                held->acquire();
            }
            return StudioOutputRendering::renderOutput(document, source);
        };
        actions = std::make_unique<StudioOutputActions>(std::move(services));

        page = std::make_unique<ScreenshotStudioView>(ScreenshotStudioView::Services{
            store.get(), &navigation.nav, captures.get(), &view.theme, &view.l10n, nullptr, {}, actions.get(), &wallpapers});
        page->inspector()->setClock([this] { return clock->now(); });
        page->resize(1200, 900);
        return *page;
    }

    ScreenshotStudioView& makeLoadedPage(QSize size = {800, 500})
    {
        ScreenshotStudioView& made = makePage();
        store->loadImage(pattern(size.width(), size.height()), QStringLiteral("shot.png"));
        return made;
    }

    // Runs an action and waits until it has applied its result.
    template <typename Action>
    bool runs(Action&& action)
    {
        // The connection is made before the action starts, so a signal sent during the call counts
        // too. It is dropped before returning because its lambda refers to this local. The result
        // is false if nothing finishes within the 20000 limit.
        bool finished = false;
        const auto connection =
            QObject::connect(actions.get(), &StudioOutputActions::actionFinished, [&] { finished = true; });
        action();
        const bool done = waitUntil([&] { return finished; }, 20000);
        QObject::disconnect(connection);
        return done;
    }

    ScreenshotStyleInspector& inspector() const { return *page->inspector(); }
    qsizetype undoSteps() const { return store->history().undoStack().size(); }

    // Without an output size this is a default QSize, which is invalid and equals no real image
    // size.
    QSize finalSize() const { return store->outputPixelSize().value_or(QSize()); }
    // Empty while no toast view exists, so a test can check for no toast by comparing with an
    // empty string.
    QString toastTitle() const { return toasts.view() ? toasts.view()->content().title : QString(); }
    QString toastSubtitle() const
    {
        return toasts.view() ? toasts.view()->content().subtitle.value_or(QString()) : QString();
    }
};
