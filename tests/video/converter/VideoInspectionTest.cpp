// The inspection of the first queued file over real fixtures, the clip ranges it
// sets, the tab it moves to, and the Quick Trim preview with its playhead buttons.

#include "VideoStoreFixture.h"

#include <QFile>

#include <cmath>
#include <limits>

namespace {

// Encoder arguments for generated clips: the fastest preset, because only the headers and length
// matter here, and the pixel format that H.264 decoders commonly support.
QStringList h264() { return {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}; }

} // namespace

TEST_F(VideoStoreTest, InspectionReadsSizeDurationAndRateFromTheHeaders)
{
    // Stored as 1920x1080 with a quarter turn, so the size expected below has its sides swapped.
    const QString turned = quarterTurnedMovie(1, QSize(1920, 1080));
    const VideoFileInspection upright = inspectVideoFile(url(turned));
    EXPECT_FALSE(upright.openFailure);
    EXPECT_EQ(upright.metadata.uprightSize, QSizeF(1080, 1920));
    EXPECT_TRUE(upright.metadata.hasVideo);
    EXPECT_FALSE(upright.metadata.hasAudio);
    EXPECT_EQ(upright.metadata.fileSizeBytes, QFileInfo(turned).size());

    struct Rate {
        const char* rate;
        double fps;
    };
    // A rate of 240 is not taken over but replaced by 30, the value an unreadable file also gets,
    // while 120 is kept. The NTSC fraction is expected with the rounding of a float, which the
    // exact comparison below depends on.
    for (const Rate& r : {Rate{"240", 30.0}, Rate{"120", 120.0}, Rate{"30000/1001", double(float(30000.0 / 1001))}}) {
        SCOPED_TRACE(r.rate);
        const QString path = MovieFixtures::makeFromSources(
            picture(QStringLiteral("rate.mp4")),
            {QStringLiteral("color=c=gray:s=64x36:d=1:r=") + QLatin1String(r.rate)}, h264());
        EXPECT_EQ(inspectVideoFile(url(path)).metadata.fps, r.fps);
    }
    // Shows that the fraction and 29.97 differ even as floats, so the check above could not pass
    // with the rounded figure.
    EXPECT_NE(double(float(30000.0 / 1001)), double(29.97f));
}

TEST_F(VideoStoreTest, AppliedInspectionsSetTheClipRanges)
{
    struct Case {
        const char* length;
        double duration, trimEnd, gifEnd;
    };
    // A clip of 0.1 s counts as 0.25 s, yet both ranges end no earlier than 0.5. At 40 s the trim
    // range covers the whole movie while the GIF range stops at 12.
    for (const Case& c : {Case{"0.1", 0.25, 0.5, 0.5}, Case{"40", 40, 40, 12}}) {
        SCOPED_TRACE(c.length);
        const QUrl clip = url(MovieFixtures::makeFromSources(
            picture(QStringLiteral("clip-%1.mp4").arg(QLatin1String(c.length))),
            {QStringLiteral("color=c=gray:s=64x36:r=25:d=") + QLatin1String(c.length)}, h264()));
        // Starts other than zero, so that the zeros expected below prove a reset and not just
        // untouched defaults.
        store->settings().setTrimStart(0.2);
        store->settings().setGifStart(0.2);
        ASSERT_TRUE(queued({clip}));
        EXPECT_NEAR(store->queue().inspectedMetadata()->durationSeconds, c.duration, 0.01);
        EXPECT_NEAR(store->settings().trimEnd(), c.trimEnd, 0.01);
        EXPECT_NEAR(store->settings().gifEnd(), c.gifEnd, 0.01);
        EXPECT_EQ(store->settings().trimStart(), 0.0);
        EXPECT_EQ(store->settings().gifStart(), 0.0);
        EXPECT_EQ(store->activeTab(), VideoSuiteTab::convert);
    }
}

TEST_F(VideoStoreTest, ASoundFileMovesTheConvertTabToSubtitlesButNotExtractAudio)
{
    // Cover art is stored in an MP3 as a video stream of one picture. The inspection must not take
    // it for video, or the song would stay on the convert tab.
    const QUrl song = url(MovieFixtures::makeFromSources(
        picture(QStringLiteral("song.mp3")),
        {QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("color=c=red:s=64x64:d=1")},
        {QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-map"), QStringLiteral("1:v"),
         QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
         QStringLiteral("-c:v"), QStringLiteral("mjpeg"), QStringLiteral("-disposition:v"),
         QStringLiteral("attached_pic"), QStringLiteral("-id3v2_version"), QStringLiteral("3")}));
    // Makes sure the picture stream is really there; without it the hasVideo check below would
    // prove nothing.
    ASSERT_EQ(MovieFixtures::stream(MovieFixtures::probe(song.toLocalFile()), QStringLiteral("video"))
                  .value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("mjpeg")) << "the fixture carries cover art";

    struct Case {
        VideoSuiteTab shown, after;
    };
    for (const Case& c : {Case{VideoSuiteTab::convert, VideoSuiteTab::subtitles},
                          Case{VideoSuiteTab::audio, VideoSuiteTab::audio}}) {
        SCOPED_TRACE(toString(c.shown).toStdString());
        // Empties the queue so that the same song counts as a new first file and is inspected
        // again in the second round.
        store->queue().setFiles({});
        store->setActiveTab(c.shown);
        ASSERT_TRUE(queued({song}));
        EXPECT_TRUE(store->queue().inspectedMetadata()->hasAudio);
        EXPECT_FALSE(store->queue().inspectedMetadata()->hasVideo);
        EXPECT_EQ(store->activeTab(), c.after);
        EXPECT_FALSE(store->queue().inspectionError());
    }
}

TEST_F(VideoStoreTest, AFileThatCannotBeOpenedIsReportedAndLeavesTheTab)
{
    const QString path = picture(QStringLiteral("x.mp4"));
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some words, not a movie\n");
    // Closing flushes the text to disk, so that the file size compared below is the final one.
    text.close();

    const VideoFileInspection inspection = inspectVideoFile(url(path));
    EXPECT_TRUE(inspection.openFailure);
    EXPECT_EQ(inspection.metadata.durationSeconds, 1.0);
    EXPECT_FALSE(inspection.metadata.hasVideo);
    EXPECT_FALSE(inspection.metadata.hasAudio);
    EXPECT_EQ(inspection.metadata.uprightSize, QSizeF(1920, 1080));
    EXPECT_EQ(inspection.metadata.fps, 30.0);
    EXPECT_EQ(inspection.metadata.fileSizeBytes, QFileInfo(path).size());

    // The wait succeeds despite the failure because the fallback metadata is applied with the
    // file's URL. Having no video does not move the tab here, unlike with a song.
    ASSERT_TRUE(queued({url(path)}));
    EXPECT_EQ(store->activeTab(), VideoSuiteTab::convert);
    ASSERT_TRUE(store->queue().inspectionError());
    EXPECT_TRUE(store->queue().inspectionError()->startsWith(QStringLiteral("Could not open x.mp4: ")))
        << store->queue().inspectionError()->toStdString();
    // Some reason has to follow the prefix; its wording is left open.
    EXPECT_GT(store->queue().inspectionError()->size(), QStringLiteral("Could not open x.mp4: ").size());

    store->queue().setFiles({});
    EXPECT_FALSE(store->queue().inspectionError());
    EXPECT_FALSE(store->queue().inspectedMetadata());
}

TEST_F(VideoStoreTest, OnlyANewFirstFileRestartsTheInspectionAndResetsTheSubtitles)
{
    const QUrl a = movie(QStringLiteral("a.mp4")), b = movie(QStringLiteral("b.mp4"));
    ASSERT_TRUE(queued({a}));
    store->subtitles().startSubtitleTranscription();
    // The run reaches the transcriber on another thread. Answering before the call is recorded
    // would index past the end of its list.
    ASSERT_TRUE(waitUntil([&] { return transcriber.callCount() == 1; }));
    transcriber.answer(0, QList<CaptionCue>{cue(0, 1, QStringLiteral("a speaks"))});
    ASSERT_TRUE(waitUntil([&] { return !store->subtitles().isTranscribingSubtitles(); }));

    // The new file goes behind the first, so the inspection and the finished cues both stay.
    store->queue().addFiles({b});
    EXPECT_FALSE(store->queue().isInspecting());
    EXPECT_EQ(store->queue().inspectedMetadata()->url, a);
    EXPECT_EQ(store->subtitles().subtitleCues().size(), 1);

    // This run is left unanswered on purpose, to be under way when the first file changes.
    store->subtitles().startSubtitleTranscription();
    ASSERT_TRUE(waitUntil([&] { return transcriber.callCount() == 2; }));
    // The new inspection may land at once or later; until it does, the old one shows.
    QList<std::optional<QUrl>> shown;
    // Records what the queue shows at every change, so a brief gap without metadata between the
    // two files would be caught as well.
    QObject::connect(&store->queue(), &VideoInputQueue::inspectedMetadataChanged, store.get(), [&] {
        shown.append(store->queue().inspectedMetadata() ? std::optional(store->queue().inspectedMetadata()->url)
                                                        : std::nullopt);
    });
    store->queue().setFiles({b, a});
    // The scripted transcriber ignores the stop request and stays blocked until the teardown
    // answers it, so the store has to count the run as over without waiting for its return.
    EXPECT_TRUE(transcriber.call(1)->stop.stop_requested());
    EXPECT_FALSE(store->subtitles().isTranscribingSubtitles());
    EXPECT_TRUE(store->subtitles().subtitleCues().isEmpty());
    ASSERT_TRUE(inspected());
    // Exactly one change, straight from a to b, with no empty state between.
    EXPECT_EQ(shown, (QList<std::optional<QUrl>>{b}));
}

TEST_F(VideoStoreTest, ThePreviewLivesOnTheTrimTabAndRewindsAtTheEnd)
{
    const QUrl a = movie(QStringLiteral("a.mp4")), b = movie(QStringLiteral("b.mp4"));
    ASSERT_TRUE(queued({a, b}));
    store->setActiveTab(VideoSuiteTab::trim);
    store->updatePreviewPlayer();
    PreviewPlayer* player = store->preview().previewPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->url(), a);
    store->updatePreviewPlayer();
    EXPECT_EQ(store->preview().previewPlayer(), player) << "the same file keeps its player";

    // Loading finishes later, through the event loop, so playback has to wait for it.
    ASSERT_TRUE(waitUntil([&] { return player->isLoaded(); }));
    player->play();
    ASSERT_TRUE(waitUntil([&] { return store->preview().isPreviewPlaying(); }));
    // The one second movie runs to its end by itself. The rewind is awaited separately because the
    // position may return to zero after playing has stopped.
    ASSERT_TRUE(waitUntil([&] { return !store->preview().isPreviewPlaying(); }));
    ASSERT_TRUE(waitUntil([&] { return player->currentTime() == 0.0; }));
    EXPECT_FALSE(player->isPlaying());

    // Plays again so that leaving the tab is tested with a running player, which must be dropped
    // and no longer reported as playing.
    player->play();
    ASSERT_TRUE(waitUntil([&] { return store->preview().isPreviewPlaying(); }));
    store->setActiveTab(VideoSuiteTab::gif);
    store->updatePreviewPlayer();
    EXPECT_EQ(store->preview().previewPlayer(), nullptr);
    EXPECT_FALSE(store->preview().isPreviewPlaying());
}

TEST_F(VideoStoreTest, PlayheadButtonsKeepTheClipOrderedAndInsideTheMovie)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        TrimRange current;
        double playhead;
        bool isStart;
        std::optional<double> duration;
        std::optional<TrimRange> result;
    };
    // Start and end keep 0.25 s apart: a start at 4 with the end at 3 becomes 2.75, and one that
    // would fall below zero becomes 0. An end is limited to the duration, but to no less than 0.5,
    // and to 10 when the duration is unknown. That limit comes last, so 9.9 + 0.25 = 10.15 is cut
    // to 10 and the gap shrinks to 0.1. A playhead of NaN gives no range.
    const QList<Case> cases{
        {"start before the end", {0, 3.0}, 4.0, true, 10, TrimRange{2.75, 3.0}},
        {"start of a very short end", {0, 0.1}, 4.0, true, 10, TrimRange{0, 0.1}},
        {"end after the start", {2.0, 5}, 1.0, false, 10, TrimRange{2.0, 2.25}},
        {"end past the movie", {0, 5}, 12.0, false, 10, TrimRange{0, 10}},
        {"end of a short movie", {0, 0.2}, 0.6, false, 0.25, TrimRange{0, 0.5}},
        {"end without an inspection", {0, 5}, 30.0, false, std::nullopt, TrimRange{0, 10}},
        {"the limit wins over the gap", {9.9, 10}, 10.0, false, 10, TrimRange{9.9, 10}},
        {"no time", {1, 5}, nan, true, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trimRangeFromPlayhead(c.current, c.playhead, c.isStart, c.duration), c.result);
    }
}

TEST_F(VideoStoreTest, PlayheadButtonsReadTheTrimPreview)
{
    const QUrl clip = movie(QStringLiteral("ten.mp4"), 10);
    ASSERT_TRUE(queued({clip}));
    // An end before the later playhead of 4 s, so that the start has to give way: 3 - 0.25 = 2.75.
    store->settings().setTrimEnd(3.0);
    store->preview().setTrimPointFromPlayhead(true);
    EXPECT_EQ(store->settings().trimStart(), 0.0) << "no player off the trim tab";

    store->setActiveTab(VideoSuiteTab::trim);
    store->updatePreviewPlayer();
    PreviewPlayer* player = store->preview().previewPlayer();
    ASSERT_TRUE(waitUntil([&] { return player->isLoaded(); }));
    // A seek completes later through its callback; reading the playhead before that could still
    // give the old position.
    bool sought = false;
    player->seek(4.0, [&](bool finished) { sought = finished; });
    ASSERT_TRUE(waitUntil([&] { return sought; }));
    store->preview().setTrimPointFromPlayhead(true);
    EXPECT_DOUBLE_EQ(store->settings().trimStart(), 2.75);

    store->settings().setTrimStart(9.9);
    // Cleared again, or the wait below would end at once on the first seek's result.
    sought = false;
    player->seek(10.0, [&](bool finished) { sought = finished; });
    ASSERT_TRUE(waitUntil([&] { return sought; }));
    // Sets the end this time. With the start at 9.9 the gap would ask for 10.15, but the movie's
    // length of 10 s wins.
    store->preview().setTrimPointFromPlayhead(false);
    EXPECT_DOUBLE_EQ(store->settings().trimEnd(), 10.0);
}
