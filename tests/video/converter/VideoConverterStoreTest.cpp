// The Video Studio store: its initial values, the navigation hand-over, the
// queue rules, the transcription with a scripted transcriber, find and replace
// in the cues, and the memory purge.

#include "VideoStoreFixture.h"

#include "video/converter/store/VideoToolModule.h"

#include <QSignalSpy>

namespace {

QUrl fileURL(const char* name) { return QUrl::fromLocalFile(QStringLiteral("/nowhere/") + QLatin1String(name)); }

} // namespace

TEST_F(VideoStoreTest, AFreshStoreHoldsTheInitialValues)
{
    EXPECT_EQ(store->activeTab(), VideoSuiteTab::convert);
    EXPECT_TRUE(store->files().isEmpty());
    EXPECT_EQ(store->operation(), (VideoOperation{VideoOperation::Format::mp4, VideoOperation::Codec::hevc,
                                                  VideoOperation::Resolution::original, true}));
    EXPECT_EQ(store->compressOp().targetMegabytes, 25.0);
    EXPECT_EQ(store->compressOp().codec, VideoOperation::Codec::hevc);
    EXPECT_TRUE(store->compressOp().keepAudio);
    EXPECT_FALSE(store->compressOp().maxHeightOverride);
    EXPECT_EQ(store->audioOp().format, AudioExtractFormat::m4a);
    EXPECT_EQ(store->audioOp().aacBitrateKbps, 192);
    EXPECT_EQ(store->gifWidth(), VideoGIFWidth::standard);
    EXPECT_EQ(store->gifFPS(), 12);
    EXPECT_EQ(store->trimStart(), 0.0);
    EXPECT_EQ(store->trimEnd(), 5.0);
    EXPECT_EQ(store->gifEnd(), 5.0);
    EXPECT_EQ(store->subtitleStyle(), (VideoCaptionStyle{true, 28.0, 0.72}));
    EXPECT_EQ(store->subtitleLanguage(), SubtitleLanguage::system);
    EXPECT_EQ(store->subtitleExportFormat(), SubtitleExportFormat::srt);
    EXPECT_FALSE(store->inspectedMetadata());
    EXPECT_EQ(store->previewPlayer(), nullptr);
    EXPECT_TRUE(purgeCenter.hasHandler(QStringLiteral("videoSuiteStore")));
}

TEST_F(VideoStoreTest, TheManifestAndTheTabRawValues)
{
    const ToolManifest& manifest = VideoToolModule::staticManifest();
    EXPECT_EQ(&manifest, &VideoToolModule::staticManifest());
    EXPECT_EQ(manifest.id, QStringLiteral("video.convert-video"));
    EXPECT_EQ(manifest.category, ToolCategory::media);
    EXPECT_EQ(manifest.keywords.size(), 22);
    EXPECT_EQ(manifest.accepts, (QList<ContentType>{ContentType::movie(), ContentType(QStringLiteral("video/mp4")),
                                                    ContentType(QStringLiteral("video/quicktime")),
                                                    ContentType::audio()}));
    for (VideoSuiteTab tab : allVideoSuiteTabs())
        EXPECT_EQ(videoSuiteTabFromString(toString(tab)), tab);
    EXPECT_FALSE(videoSuiteTabFromString(QStringLiteral("Subtitles")));
    EXPECT_FALSE(videoSuiteTabFromString(QString()));
}

TEST_F(VideoStoreTest, TheHandOverReplacesTheQueueOncePerRevisionAndAppliesItsTabEveryTime)
{
    store->setFiles({fileURL("old-1.mp4"), fileURL("old-2.mp4")});
    const QList<QUrl> three{fileURL("a.mp4"), fileURL("b.mp4"), fileURL("c.mp4")};
    const QUuid revision = QUuid::createUuid();

    store->applyNavigation(three, QStringLiteral("subtitles"), revision);
    EXPECT_EQ(store->activeTab(), VideoSuiteTab::subtitles);
    EXPECT_EQ(store->files(), three);
    EXPECT_EQ(store->lastHandledRevision(), revision);

    store->setActiveTab(VideoSuiteTab::convert);
    store->setFiles({fileURL("mine.mp4")});
    store->applyNavigation(three, QStringLiteral("subtitles"), revision);
    EXPECT_EQ(store->files(), QList<QUrl>{fileURL("mine.mp4")});
    EXPECT_EQ(store->activeTab(), VideoSuiteTab::subtitles);

    store->setActiveTab(VideoSuiteTab::gif);
    store->applyNavigation(three, QStringLiteral("Subtitles"), QUuid::createUuid());
    EXPECT_EQ(store->activeTab(), VideoSuiteTab::gif);

    const QUuid empty = QUuid::createUuid();
    store->applyNavigation({}, std::nullopt, empty);
    EXPECT_EQ(store->lastHandledRevision(), empty);
    EXPECT_EQ(store->files(), three);

    store->applyNavigation({fileURL("x.mp4")}, std::nullopt, std::nullopt);
    EXPECT_EQ(store->files(), three);
}

TEST_F(VideoStoreTest, AddingFilesAppendsOnlyWhatWasNotQueued)
{
    const QUrl a = fileURL("a.mp4"), b = fileURL("b.mp4"), c = fileURL("c.mp4");
    store->setFiles({a});
    QSignalSpy changes(store.get(), &VideoConverterStore::filesChanged);

    store->addFiles({a});
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(store->files(), QList<QUrl>{a});

    store->addFiles({a, b});
    EXPECT_EQ(store->files(), (QList<QUrl>{a, b}));

    store->addFiles({c, c});
    EXPECT_EQ(store->files(), (QList<QUrl>{a, b, c, c}));
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(VideoStoreTest, OnlyAChangedQueueClearsTheBanner)
{
    const QList<QUrl> queue{fileURL("a.mp4"), fileURL("b.mp4")};
    store->setFiles(queue);
    const VideoConverterStore::StatusBanner banner{QStringLiteral("Converted 2 video(s)"), std::nullopt, false};
    store->setLastStatusBanner(banner);

    store->setFiles(queue);
    EXPECT_EQ(store->lastStatusBanner(), banner);

    store->setFiles({queue.first()});
    EXPECT_FALSE(store->lastStatusBanner());
}

TEST_F(VideoStoreTest, StartingTwiceLeavesOnlyTheSecondRunsCuesAndProgress)
{
    store->startSubtitleTranscription();
    EXPECT_EQ(transcriber.callCount(), 0) << "nothing to transcribe without files";
    EXPECT_FALSE(store->isTranscribingSubtitles());

    store->setFiles({movie(QStringLiteral("talk.mp4"))});
    store->setSubtitleLanguage(SubtitleLanguage::english);
    QList<double> progress;
    QObject::connect(store.get(), &VideoConverterStore::subtitleProgressChanged,
                     [&] { progress.append(store->subtitleProgress()); });

    store->startSubtitleTranscription();
    EXPECT_EQ(store->subtitleProgress(), VideoConverterStore::transcriptionStartProgress);
    ASSERT_TRUE(waitUntil([&] { return transcriber.callCount() == 1; }));
    store->setSubtitleLanguage(SubtitleLanguage::vietnamese);
    store->startSubtitleTranscription();
    ASSERT_TRUE(waitUntil([&] { return transcriber.callCount() == 2; }));
    EXPECT_EQ(transcriber.call(0)->language, SubtitleLanguage::english);
    EXPECT_EQ(transcriber.call(1)->language, SubtitleLanguage::vietnamese);
    EXPECT_TRUE(transcriber.call(0)->stop.stop_requested());

    // The first run's report and result come after the second start.
    transcriber.call(0)->progress(0.7);
    transcriber.answer(0, QList<CaptionCue>{cue(0, 1, QStringLiteral("first"))});
    transcriber.call(1)->progress(0.3);
    ASSERT_TRUE(waitUntil([&] { return store->subtitleProgress() == 0.3; }));
    EXPECT_TRUE(holdsFor(200, [&] { return store->subtitleCues().isEmpty() && store->isTranscribingSubtitles(); }));

    const QList<CaptionCue> second{cue(0, 1, QStringLiteral("second"))};
    transcriber.answer(1, second);
    ASSERT_TRUE(waitUntil([&] { return !store->isTranscribingSubtitles(); }));
    EXPECT_EQ(store->subtitleCues(), second);
    EXPECT_EQ(store->subtitleProgress(), 1.0);
    EXPECT_FALSE(progress.contains(0.7));
    EXPECT_FALSE(store->subtitleError());
}

// A run that ends without cues (cancelled, nothing heard, failed) keeps the
// transcript that was on show, edits and all; only heard cues replace it.
TEST_F(VideoStoreTest, TheEndsOfATranscriptionKeepTheTranscriptThatWasThere)
{
    struct Case {
        const char* name;
        std::optional<ScriptedTranscriber::Result> result; // none: cancelled by the user first
        double progress;
        std::optional<QString> error;
    };
    const QString unavailable = QStringLiteral("No speech recognizer is available for Vietnamese.");
    const QList<Case> cases{
        {"cancelled", std::nullopt, 0.0, std::nullopt},
        {"no speech", QList<CaptionCue>{}, 1.0, QStringLiteral("No speech detected in this file.")},
        {"failure", std::unexpected(JobError::systemFailure(unavailable)), 0.0, unavailable},
    };
    store->setFiles({movie(QStringLiteral("talk.mp4"))});
    const QList<CaptionCue> shown{cue(0, 1, QStringLiteral("edited line")), cue(1, 2, QStringLiteral("second"))};
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        store->setSubtitleCues(shown);
        store->startSubtitleTranscription();
        EXPECT_EQ(store->subtitleCues(), shown) << "the transcript stays while the run goes";
        ASSERT_TRUE(waitUntil([&] { return transcriber.callCount() == i + 1; }));
        if (c.result) {
            transcriber.answer(i, *c.result);
            ASSERT_TRUE(waitUntil([&] { return !store->isTranscribingSubtitles(); }));
        } else {
            store->cancelSubtitleTranscription();
            EXPECT_TRUE(transcriber.call(i)->stop.stop_requested());
            transcriber.answer(i, QList<CaptionCue>{cue(0, 1, QStringLiteral("late"))});
            EXPECT_TRUE(holdsFor(200, [&] { return store->subtitleCues() == shown; }));
        }
        EXPECT_FALSE(store->isTranscribingSubtitles());
        EXPECT_EQ(store->subtitleCues(), shown);
        EXPECT_EQ(store->subtitleProgress(), c.progress);
        EXPECT_EQ(store->subtitleError(), c.error);
    }
}

TEST_F(VideoStoreTest, FindAndReplaceIgnoresCaseAndKeepsIdsAndTimes)
{
    const QList<CaptionCue> cues{cue(0, 1.5, QStringLiteral("teh cat")), cue(1.5, 3, QStringLiteral("Teh TEH end")),
                                 cue(3, 4, QStringLiteral("no match"))};
    store->setSubtitleCues(cues);
    QSignalSpy changes(store.get(), &VideoConverterStore::subtitleCuesChanged);

    store->setSubtitleReplaceText(QStringLiteral("the"));
    store->applySubtitleFindReplace();
    EXPECT_EQ(changes.count(), 0) << "an empty find does nothing";

    store->setSubtitleFindText(QStringLiteral("TEH"));
    store->applySubtitleFindReplace();
    const QList<CaptionCue>& replaced = store->subtitleCues();
    ASSERT_EQ(replaced.size(), 3);
    EXPECT_EQ(replaced[0].text, QStringLiteral("the cat"));
    EXPECT_EQ(replaced[1].text, QStringLiteral("the the end"));
    EXPECT_EQ(replaced[2].text, QStringLiteral("no match"));
    for (qsizetype i = 0; i < cues.size(); ++i) {
        EXPECT_EQ(replaced[i].id, cues[i].id);
        EXPECT_EQ(replaced[i].start, cues[i].start);
        EXPECT_EQ(replaced[i].end, cues[i].end);
    }
    EXPECT_EQ(store->subtitleFindText(), QStringLiteral("TEH"));
}

TEST_F(VideoStoreTest, AnAggressivePurgeKeepsTheCuesOfARunningTranscriptionOnly)
{
    ASSERT_TRUE(queued({movie(QStringLiteral("clip.mp4"))}));
    store->setActiveTab(VideoSuiteTab::trim);
    store->updatePreviewPlayer();
    ASSERT_NE(store->previewPlayer(), nullptr);

    store->startSubtitleTranscription();
    const QList<CaptionCue> edited{cue(0, 1, QStringLiteral("typed while it runs"))};
    store->setSubtitleCues(edited);
    purgeCenter.purge(PurgeLevel::aggressive());
    EXPECT_EQ(store->previewPlayer(), nullptr);
    EXPECT_EQ(store->subtitleCues(), edited);

    ASSERT_TRUE(waitUntil([&] { return transcriber.callCount() == 1; }));
    transcriber.answer(0, QList<CaptionCue>{cue(0, 1, QStringLiteral("heard"))});
    ASSERT_TRUE(waitUntil([&] { return !store->isTranscribingSubtitles(); }));
    ASSERT_FALSE(store->subtitleCues().isEmpty());
    purgeCenter.purge(PurgeLevel::aggressive());
    EXPECT_TRUE(store->subtitleCues().isEmpty());
}

TEST_F(VideoStoreTest, ASoftPurgeStopsThePreviewUnlessTheToolIsInUse)
{
    struct Case {
        std::optional<QString> activeTool;
        bool keepsPlayer;
    };
    const QList<Case> cases{{QStringLiteral("video.convert-video"), true},
                            {QStringLiteral("files.pdf-studio"), false},
                            {std::nullopt, false}};
    ASSERT_TRUE(queued({movie(QStringLiteral("clip.mp4"))}));
    const QList<CaptionCue> cues{cue(0, 1, QStringLiteral("kept"))};
    store->setSubtitleCues(cues);
    store->setActiveTab(VideoSuiteTab::trim);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activeTool.value_or(QStringLiteral("none")).toStdString());
        store->updatePreviewPlayer();
        ASSERT_NE(store->previewPlayer(), nullptr);
        purgeCenter.purge(PurgeLevel::soft(c.activeTool));
        EXPECT_EQ(store->previewPlayer() != nullptr, c.keepsPlayer);
        EXPECT_EQ(store->subtitleCues(), cues);
        EXPECT_TRUE(store->inspectedMetadata());
    }
}
