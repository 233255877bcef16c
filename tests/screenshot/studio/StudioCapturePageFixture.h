/*
 * Builds a Studio page in dependency order: makePage() creates the store, then the history, and
 * hands the page plain pointers to them and to the capture bar, so these must outlive it. Tests
 * call makePage() first, since section() reads through the page. TearDown() runs in the reverse
 * order.
 */
#pragma once

#include "screenshot/capture/AllInOneCaptureHUDController.h"
#include "screenshot/capture/CaptureHistoryStore.h"
#include "screenshot/studio/ScreenshotStudioView.h"
#include "screenshot/studio/StudioCaptureSection.h"
#include "StudioFixture.h"

#include "support/ViewServices.h"

// The Studio page over a store, capture history and capture bar (its self-timer)
// of the test's own, without the automatic scan.
class StudioCapturePageFixture : public StudioFixture {
protected:
    ViewServices view;
    std::unique_ptr<CaptureHistoryStore> history;
    AllInOneCaptureHUDController captureBar;
    std::unique_ptr<ScreenshotStudioView> page;

    ScreenshotStudioView& makePage()
    {
        makeStore();
        store->setAutoSmartScanEnabled(false);
        history = std::make_unique<CaptureHistoryStore>(home.path() + QStringLiteral("/history"), settings,
                                                        QStringLiteral("test.history"), 25);
        ScreenshotStudioView::Services services{store.get(), &navigation.nav, captures.get(), &view.theme, &view.l10n};
        services.history = history.get();
        services.captureBar = &captureBar;
        services.lifecycle = &navigation.lifecycle;
        page = std::make_unique<ScreenshotStudioView>(std::move(services));
        return *page;
    }
    void TearDown() override
    {
        // The page goes before the base class tears down the store it points to.
        page.reset();
        StudioFixture::TearDown();
    }
    StudioCaptureSection& section() const { return *page->captureSection(); }
};
