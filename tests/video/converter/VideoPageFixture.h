#pragma once

#include "VideoPageFixtures.h"

#include "ui/pages/PagesFixture.h"
#include "ui/pages/ToolPage.h"
#include "video/converter/pages/VideoToolView.h"
#include "video/converter/store/VideoToolModule.h"

#include <QTest>

// The Video Studio page in the test program: the tool installed, a store whose
// transcriber finds nothing unless a test gives it another, and the page shown
// in a window of its own.
class VideoPageFixture : public PagesFixture {
protected:
    std::unique_ptr<VideoConverterStore> store;
    std::unique_ptr<ToolPage> page;
    VideoToolView* view = nullptr;
    // Called on the transcription's worker thread; set it before a run starts.
    VideoConverterStore::Transcribe transcribe = [](const QString&, SubtitleLanguage,
                                                    const std::function<void(double)>&, std::stop_token) {
        return std::expected<QList<CaptionCue>, JobError>(QList<CaptionCue>{});
    };

    void SetUp() override
    {
        PagesFixture::SetUp();
        registry.install(std::make_shared<VideoToolModule>());
        store = std::make_unique<VideoConverterStore>(
            purgeCenter, [this](const QString& path, SubtitleLanguage language,
                                const std::function<void(double)>& progress, std::stop_token stop) {
                return transcribe(path, language, progress, std::move(stop));
            });
    }
    void TearDown() override
    {
        page.reset();
        PagesFixture::TearDown();
        store.reset();
    }

    // Shows the page 900 points wide; false when its window is not exposed.
    bool openPage(int height, VideoToolView::ToastPresenter toast)
    {
        auto content = std::make_unique<VideoToolView>(context(), *store, std::move(toast));
        view = content.get();
        page = std::make_unique<ToolPage>(VideoToolModule::staticManifest(), std::move(content), context());
        page->resize(900, height);
        page->show();
        return QTest::qWaitForWindowExposed(page.get());
    }

    // The first queued file's inspection has landed.
    bool inspected()
    {
        return waitUntil(
            [&] {
                return !store->queue().isInspecting() && store->queue().inspectedMetadata()
                    && store->queue().inspectedMetadata()->url == store->queue().files().value(0);
            },
            20000);
    }
};
