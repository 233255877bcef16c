// The Video Studio page's Compress, Extract Audio, Quick Trim and GIF tabs in
// the test program on a real desktop, over ffmpeg-made movies in the test home:
// what each card shows for the inspected file, how its controls write the
// store, and what its button makes.
#include "VideoPageFixture.h"

#include "support/ShownBanner.h"
#include "framework/ByteCountFormatter.h"
#include "framework/jobs/Job.h"
#include "framework/movie/MovieFixtures.h"
#include "framework/movie/PreviewPlayer.h"
#include "support/ReviewPictures.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/pages/MediaStatusBannerCard.h"
#include "ui/pages/PagesFixture.h"
#include "ui/pages/ToolPage.h"
#include "ui/player/PreviewFrameView.h"
#include "ui/player/PreviewPlayerView.h"
#include "video/converter/pages/VideoAudioTab.h"
#include "video/converter/pages/VideoCompressTab.h"
#include "video/converter/pages/VideoGIFTab.h"
#include "video/converter/pages/VideoSuiteTabButton.h"
#include "video/converter/pages/VideoTabPieces.h"
#include "video/converter/pages/VideoTabRuns.h"
#include "video/converter/pages/VideoTabSection.h"
#include "video/converter/pages/VideoToolView.h"
#include "video/converter/pages/VideoTrimTab.h"
#include "video/converter/store/VideoToolModule.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonObject>
#include <QLabel>
#include <QSlider>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace VideoToolTabsTestFile {

// Drives four tabs of the Video Studio page by clicking real controls and reading the store, the
// widgets and the written files. The helpers below share one path: open the page and press a tab,
// queue files and wait for their inspection, press the tab's button, then look the started job up
// by its title. Sources are made in the folder from pictures(), and the tests look for results
// beside them there. Some tests replace the inspected facts by hand, so that expected texts rest
// on fixed numbers and not on what an encoder happened to produce.
class VideoToolTabsOnDesktop : public VideoPageFixture {
protected:
    // Opens the page with nothing queued, so that a test can check the empty state first. An
    // ASSERT that fails in here ends this helper but not the test that called it, which is why the
    // tests check their tab pointer again before using it.
    void showPage(VideoSuiteTab tab)
    {
        ASSERT_TRUE(openPage(1100, {}));
        pressTab(tab);
    }
    void pressTab(VideoSuiteTab tab)
    {
        // The click goes through the tab's button and not the store, so the wiring between the two
        // is tested as well. The store changes at once, while the section has to be waited for.
        QTest::mouseClick(view->tabButton(tab), Qt::LeftButton);
        ASSERT_EQ(store->activeTab(), tab);
        // A section put in the column shows on the next turn of the event loop.
        ASSERT_TRUE(waitUntil([&] { return view->section()->tab() == tab && view->section()->isVisible(); }));
    }
    // Looks the tab's widget up by type under the view and gives null when there is none. The
    // tests call this again after the shown tab has changed and do not go on with the earlier
    // pointer.
    template <typename Tab>
    Tab* tab() const
    {
        return view->findChild<Tab*>();
    }

    // Returns after the inspection has ended. Tests that then set facts by hand need this wait: an
    // inspection still under way could put the real facts over theirs.
    void queue(const QList<QUrl>& files)
    {
        store->queue().setFiles(files);
        ASSERT_TRUE(inspected());
    }

    // Makes a real movie and returns it as a local file URL. The small default size and length
    // keep encodes quick; tests pass a length where the number of seconds is what they measure.
    QUrl movie(const QString& name, int seconds = 2, int width = 160, int height = 120)
    {
        return QUrl::fromLocalFile(MovieFixtures::make(pictures() + QLatin1Char('/') + name, seconds, width, height));
    }
    // Two seconds of a tone as MP3 with no picture stream: the input for checking what a tab does
    // when there is sound and no video.
    QUrl song(const QString& name)
    {
        return QUrl::fromLocalFile(MovieFixtures::makeFromSources(
            pictures() + QLatin1Char('/') + name, {QStringLiteral("sine=frequency=440:duration=2")},
            {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}));
    }
    // Facts as an inspection would report them, without a movie of that size having to exist.
    // Fields not set here, such as the file size, keep their defaults, so a check that needs one
    // of those must use an inspected file.
    static VideoFileMetadata facts(QUrl url, double seconds, double width, double height, bool hasAudio = true)
    {
        VideoFileMetadata metadata;
        metadata.url = std::move(url);
        metadata.durationSeconds = seconds;
        metadata.uprightSize = QSizeF(width, height);
        metadata.hasVideo = true;
        metadata.hasAudio = hasAudio;
        return metadata;
    }

    // Pictures go to <build dir>/review/video/; rows rebuilt for new facts show on the next turn.
    void picture(const QString& name)
    {
        QCoreApplication::processEvents();
        saveReviewPicture(*page, QStringLiteral("video"), name);
    }

    // Finds the first job whose title matches exactly, or null. The titles contain the format,
    // count or target, so a match also shows that the run was started with the expected settings.
    Job* jobTitled(const QString& title) const
    {
        for (Job* job : engine->jobs())
            if (job->title() == title)
                return job;
        return nullptr;
    }
    QString output(const QString& name) const { return pictures() + QLatin1Char('/') + name; }
    // Returns the titles of the selected chips in chip order. Comparing the whole list catches two
    // chips lit at once as well as the wrong one, and an empty list means that no chip matches the
    // value.
    static QStringList selected(const QList<StudioChipButton*>& chips)
    {
        QStringList titles;
        for (const StudioChipButton* chip : chips)
            if (chip->isSelected())
                titles << chip->title();
        return titles;
    }
};

// Goes from the empty tab to a plan made from facts, then to the controls, and last to a real run.
// The plan checks come first because they need no encode and fix the target that the later steps
// change.
TEST_F(VideoToolTabsOnDesktop, CompressShowsThePlanAndCompressesToThePickedSize)
{
    showPage(VideoSuiteTab::compress);
    VideoCompressTab* compress = tab<VideoCompressTab>();
    ASSERT_TRUE(compress);
    EXPECT_FALSE(compress->compressButton()->isEnabled()) << "nothing queued";
    EXPECT_FALSE(compress->planBox()->isVisible()) << "nothing inspected";

    // A minute of 1080p with sound: the plan of what was inspected.
    const QUrl minute = QUrl::fromLocalFile(MovieFixtures::makeFromSources(
        output(QStringLiteral("minute.mp4")),
        {QStringLiteral("color=c=gray:s=1920x1080:r=2:d=60"), QStringLiteral("sine=frequency=440:duration=60")},
        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-c:a"), QStringLiteral("aac")}));
    queue({minute});
    ASSERT_TRUE(waitUntil([&] { return compress->planBox()->isVisible(); }));
    // A copy, taken after the plan has appeared, so that the facts are there to read. It has to be
    // a copy because the store's own facts are replaced a few lines down.
    const VideoFileMetadata inspectedFacts = *store->queue().inspectedMetadata();
    EXPECT_TRUE(inspectedFacts.hasAudio);
    // A still grey minute is far under every preset: each says so beside its label.
    ASSERT_LT(inspectedFacts.fileSizeBytes, 8 * 1048576);
    for (const StudioChipButton* chip : compress->presetChips())
        EXPECT_EQ(chip->subtitle(), std::optional(QStringLiteral("Larger than this file"))) << chip->title().toStdString();
    // The real file's size depends on the encoder, so the expected text is built by the same plan
    // functions from the inspected facts. The literal wording is checked below with fixed facts.
    EXPECT_EQ(compress->planBox()->text(),
              compressionPlanText(inspectedCompressionPlan(store->settings().compressOp(), inspectedFacts), l10n));
    EXPECT_EQ(compress->planBox()->symbol(), QStringLiteral("gauge.with.dots.needle.33percent"));
    // Fixed facts make the numbers exact. 25 MB of 1048576 bytes over 60 s is about 3495 kbps for
    // the whole file, and the plan's 3157 kbps for video stays below that, leaving room for the
    // rest.
    store->queue().setInspectedMetadata(facts(minute, 60, 1920, 1080));
    EXPECT_EQ(compress->planBox()->text(), QStringLiteral("Auto plan: 1920×1080 · 3157 kbps video · est. 25.0 MB"));
    EXPECT_EQ(compress->compressButton()->text(), QStringLiteral("Compress 1 Video to ≤ 25 MB"));
    EXPECT_TRUE(compress->compressButton()->isEnabled());
    picture(QStringLiteral("video-studio-compress.png"));

    // The slider picks a preset only on its size.
    for (const auto& [megabytes, chips] : QList<std::pair<int, QStringList>>{
             {24, {}}, {25, {QStringLiteral("25 MB · Email / Slack")}}, {26, {}}, {8, {QStringLiteral("8 MB · Discord")}}}) {
        // 24 and 26 lie one step on either side of the 25 MB preset and must light no chip, so a
        // match by nearest size would fail here. Ending on 8 leaves the slider away from 25, which
        // makes the chip click below a real change.
        compress->sizeSlider()->setValue(megabytes);
        EXPECT_EQ(selected(compress->presetChips()), chips) << megabytes;
        EXPECT_EQ(compress->sizeValue()->text(), QString::number(megabytes) + QStringLiteral(" MB"));
    }
    // The opposite direction: a chip writes the target to the store, and the slider follows it.
    QTest::mouseClick(compress->presetChips()[1], Qt::LeftButton);
    EXPECT_EQ(store->settings().compressOp().targetMegabytes, 25);
    EXPECT_EQ(compress->sizeSlider()->value(), 25);

    // Without the audio track the plan changes for this clip, not for a silent one.
    const QString withSound = compress->planBox()->text();
    QTest::mouseClick(compress->keepAudioRow()->toggle(), Qt::LeftButton);
    ASSERT_FALSE(store->settings().compressOp().keepAudio);
    EXPECT_NE(compress->planBox()->text(), withSound);
    // The same clip, now without sound, while the switch is still off. Turning the switch on again
    // must leave the text as it was, because there is no track to keep and so nothing to take from
    // the video's share.
    store->queue().setInspectedMetadata(facts(minute, 60, 1920, 1080, false));
    const QString silentMuted = compress->planBox()->text();
    QTest::mouseClick(compress->keepAudioRow()->toggle(), Qt::LeftButton);
    ASSERT_TRUE(store->settings().compressOp().keepAudio);
    EXPECT_EQ(compress->planBox()->text(), silentMuted);

    // The size reads in the tool's colour: its pastel on dark.
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::convertVideo);
    EXPECT_EQ(compress->sizeValue()->color(), theme.primary);
    // The colour is waited for because the repaint for a new appearance need not have reached the
    // label when paint returns. The page goes back to light afterwards, so the result picture
    // below is a light one.
    paint(*page, AppAppearance::dark);
    ASSERT_TRUE(waitUntil([&] { return compress->sizeValue()->color() == theme.pastelDark; }));
    picture(QStringLiteral("video-studio-compress-dark.png"));
    paint(*page, AppAppearance::light);
    ASSERT_TRUE(waitUntil([&] { return compress->sizeValue()->color() == theme.primary; }));

    // A small clip at the Discord preset, through the button (coded richly, so
    // its re-encode is smaller and written).
    const QUrl clip = QUrl::fromLocalFile(MovieFixtures::make(output(QStringLiteral("clip.mp4")), 5, 320, 240,
                                                              QStringLiteral("aac"),
                                                              {QStringLiteral("-b:v"), QStringLiteral("3M")}));
    queue({clip});
    QTest::mouseClick(compress->presetChips()[0], Qt::LeftButton);
    QTest::mouseClick(compress->compressButton(), Qt::LeftButton);
    // The job's title says "~8 MB" where the button says "≤", so the lookup uses the job's
    // wording. Both this and the disabled button are checked before the wait for the job, while
    // the run is still going.
    Job* job = jobTitled(QStringLiteral("Compress 1 Video to ~8 MB"));
    ASSERT_TRUE(job);
    EXPECT_FALSE(compress->compressButton()->isEnabled()) << "the button waits for its run";
    ASSERT_TRUE(finished(job, 120000));
    EXPECT_EQ(job->state().kind(), Job::State::Kind::completed);
    const QString compressed = output(QStringLiteral("clip-compressed.mp4"));
    ASSERT_TRUE(QFileInfo::exists(compressed));
    // The result may be as large as the source but not larger; the 8 MB target would prove nothing
    // for a clip this small.
    EXPECT_LE(QFileInfo(compressed).size(), QFileInfo(clip.toLocalFile()).size());
    // Its card: the file, its size and why it is no nearer the target.
    ASSERT_TRUE(waitUntil([&] { return view->bannerCard() && view->bannerCard()->isVisible(); }));
    // The wait above makes sure that there is a banner to read before it is dereferenced.
    const ShownBanner card = *shownBanner(store->runs().lastStatusBanner());
    EXPECT_EQ(card.title, QStringLiteral("Compressed 1 video"));
    EXPECT_EQ(store->runs().lastStatusBanner()->tab, VideoSuiteTab::compress);
    // The size is read from the file just written and formatted by the shared formatter, since the
    // encoder's exact byte count is not known beforehand.
    EXPECT_EQ(card.filesLine, QStringLiteral("clip-compressed.mp4 · ")
                                  + sharedByteCountFormatter().string(QFileInfo(compressed).size())
                                  + QStringLiteral(" · Already under 8 MB: planned at its own bit rate"));
    EXPECT_TRUE(compress->compressButton()->isEnabled());
    picture(QStringLiteral("video-studio-compress-result.png"));

    // An inspected sound file: the store moves on, and back here nothing starts.
    queue({song(QStringLiteral("x.mp3"))});
    pressTab(VideoSuiteTab::compress);
    compress = tab<VideoCompressTab>();
    EXPECT_FALSE(compress->compressButton()->isEnabled());
}

// Runs the tab twice, with three movies to WAV and then one sound file to M4A, so that both the
// counting texts and the input without a picture are covered.
TEST_F(VideoToolTabsOnDesktop, ExtractAudioTakesVideosAndSoundFiles)
{
    showPage(VideoSuiteTab::audio);
    VideoAudioTab* audio = tab<VideoAudioTab>();
    ASSERT_TRUE(audio);
    EXPECT_EQ(selected(audio->formatChips()), QStringList{QStringLiteral("M4A · AAC")});
    EXPECT_EQ(selected(audio->bitrateChips()), QStringList{QStringLiteral("192 kbps")});
    EXPECT_EQ(audio->extractButton()->text(), QStringLiteral("Extract Audio (M4A)"));
    EXPECT_FALSE(audio->extractButton()->isEnabled());

    // WAV hides the bit rate and keeps it for later.
    QTest::mouseClick(audio->bitrateChips()[2], Qt::LeftButton);
    QTest::mouseClick(audio->formatChips()[1], Qt::LeftButton);
    EXPECT_FALSE(audio->bitrateGroup()->isVisible());
    EXPECT_EQ(audio->extractButton()->text(), QStringLiteral("Extract Audio (WAV)"));
    EXPECT_EQ(store->settings().audioOp().aacBitrateKbps, 256);

    // Three movies: the button waits while they run, and the card counts the files.
    queue({movie(QStringLiteral("a.mov")), movie(QStringLiteral("b.mov")), movie(QStringLiteral("c.mov"))});
    QTest::mouseClick(audio->extractButton(), Qt::LeftButton);
    Job* wav = jobTitled(QStringLiteral("Extract Audio (WAV) from 3 Videos"));
    ASSERT_TRUE(wav);
    EXPECT_FALSE(audio->extractButton()->isEnabled());
    ASSERT_TRUE(finished(wav, 60000));
    EXPECT_EQ(wav->state().kind(), Job::State::Kind::completed);
    // Adds up the three results, because the card names the first file, counts the other two as
    // "+2" and gives the size of all three together.
    qint64 bytes = 0;
    for (const char* name : {"a-audio.wav", "b-audio.wav", "c-audio.wav"}) {
        EXPECT_TRUE(QFileInfo::exists(output(QString::fromLatin1(name)))) << name;
        bytes += QFileInfo(output(QString::fromLatin1(name))).size();
    }
    // The job can be done before the banner is set and the button is free again, so both are
    // waited for before the card is read.
    ASSERT_TRUE(
        waitUntil([&] { return store->runs().lastStatusBanner().has_value() && audio->extractButton()->isEnabled(); }));
    EXPECT_EQ(shownBanner(store->runs().lastStatusBanner())->title, QStringLiteral("Extracted audio from 3 files"));
    EXPECT_EQ(shownBanner(store->runs().lastStatusBanner())->filesLine,
              QStringLiteral("a-audio.wav +2 · ") + sharedByteCountFormatter().string(bytes));

    // A sound file alone keeps the tab, and its sound comes out as M4A.
    queue({song(QStringLiteral("x.mp3"))});
    EXPECT_EQ(store->activeTab(), VideoSuiteTab::audio);
    audio = tab<VideoAudioTab>();
    // Chip 0 is M4A. The tab was fetched again after the new file, while the format in the store
    // was still WAV from the first run.
    QTest::mouseClick(audio->formatChips()[0], Qt::LeftButton);
    EXPECT_TRUE(audio->bitrateGroup()->isVisible());
    EXPECT_EQ(selected(audio->bitrateChips()), QStringList{QStringLiteral("256 kbps")});
    ASSERT_TRUE(audio->extractButton()->isEnabled());
    QTest::mouseClick(audio->extractButton(), Qt::LeftButton);
    // The title counts queued files and says "Video" even for a sound file, so the lookup has to
    // use that word.
    Job* m4a = jobTitled(QStringLiteral("Extract Audio (M4A) from 1 Video"));
    ASSERT_TRUE(m4a);
    ASSERT_TRUE(finished(m4a, 60000));
    EXPECT_EQ(m4a->state().kind(), Job::State::Kind::completed);
    EXPECT_TRUE(QFileInfo::exists(output(QStringLiteral("x-audio.m4a"))));
}

// Checks the range rows with facts alone, then with a loaded preview, then through an export and
// the playhead button. Start and end are kept at least a quarter second apart throughout.
TEST_F(VideoToolTabsOnDesktop, QuickTrimShowsAndRunsTheClampedRange)
{
    showPage(VideoSuiteTab::trim);
    VideoTrimTab* trim = tab<VideoTrimTab>();
    ASSERT_TRUE(trim);
    VideoClipRangeRows* rows = trim->rangeRows();
    // Slider steps are hundredths of a second. For a 10 s clip the start may go to 975 and the end
    // begins at 25, so that at either extreme 0.25 s is left for the other handle.
    const auto shows = [&](int startMax, int endMin, int endMax, const QString& start, const QString& end) {
        EXPECT_EQ(rows->startSlider()->minimum(), 0);
        EXPECT_EQ(rows->startSlider()->maximum(), startMax);
        EXPECT_EQ(rows->endSlider()->minimum(), endMin);
        EXPECT_EQ(rows->endSlider()->maximum(), endMax);
        EXPECT_EQ(rows->startText(), start);
        EXPECT_EQ(rows->endText(), end);
    };
    // Nothing inspected: a 10 s clip and the default 0–5.
    shows(975, 25, 1000, QStringLiteral("0:00.0"), QStringLiteral("0:05.0"));
    EXPECT_EQ(trim->selectionText()->text(), QStringLiteral("Selected: 0:05"));
    EXPECT_TRUE(trim->noPlayerText()->isVisible());
    EXPECT_FALSE(trim->exportButton()->isEnabled());
    // A 0.3 s clip is taken as 0.5 s; a start stored past a 20 s clip shows 19.75–20.
    store->queue().setInspectedMetadata(facts(QUrl(), 0.3, 320, 240));
    shows(25, 25, 50, QStringLiteral("0:00.0"), QStringLiteral("0:00.5"));
    store->queue().setInspectedMetadata(facts(QUrl(), 20, 320, 240));
    // 100 s lies far past the clip, so the shown start falls back to 20 − 0.25 = 19.75, written as
    // 19.8 with one decimal. The selection is 0.25 s long, which reads as 0:00 in whole seconds.
    store->settings().setTrimStart(100);
    shows(1975, 25, 2000, QStringLiteral("0:19.8"), QStringLiteral("0:20.0"));
    EXPECT_EQ(trim->selectionText()->text(), QStringLiteral("Selected: 0:00"));
    // A drag past the stored end stops a quarter second before it.
    store->settings().setTrimStart(0);
    store->settings().setTrimEnd(4);
    // 900 steps are 9 s, past the stored end of 4, so the start stops at 3.75. The end is then
    // dragged to 1 s, before that start, and stops at 3.75 + 0.25 = 4. The handle being dragged
    // gives way; the other one stays.
    rows->startSlider()->setValue(900);
    EXPECT_EQ(store->settings().trimStart(), 3.75);
    rows->endSlider()->setValue(100);
    EXPECT_EQ(store->settings().trimEnd(), 4.0);

    // Three queued movies: the first is the one trimmed, re-encoded as Convert's MOV and H.264.
    const QUrl a = movie(QStringLiteral("a.mov"), 20, 320, 240);
    queue({a, movie(QStringLiteral("b.mov")), movie(QStringLiteral("c.mov"))});
    ASSERT_TRUE(trim->hintRow()->isVisible());
    EXPECT_EQ(trim->firstFileHint()->text(), QStringLiteral("Quick Trim applies to the first video (a.mov)."));
    // The player may not exist yet when the wait begins, so the pointer is tested before isLoaded
    // is asked. The first frame is waited for separately, as it can arrive after loading.
    ASSERT_TRUE(waitUntil(
        [&] { return store->preview().previewPlayer() && store->preview().previewPlayer()->isLoaded(); }, 20000));
    EXPECT_TRUE(waitUntil([&] { return !trim->playerView()->screen()->frame().isNull(); })) << "the first frame shows";
    EXPECT_TRUE(trim->playerView()->isVisible());
    EXPECT_EQ(trim->playerView()->height(), VideoTrimTab::previewHeight);
    EXPECT_EQ(trim->playerView()->screen()->outlineOpacity(), 0.1);
    // The view must hold the store's own player, since the play and seek checks below act on that
    // one and expect the tab to follow.
    EXPECT_EQ(trim->playerView()->player(), store->preview().previewPlayer());
    EXPECT_FALSE(trim->noPlayerText()->isVisible());
    picture(QStringLiteral("video-studio-trim.png"));
    // Sets the Convert tab's choice in the store, because a re-encoding trim takes its container
    // and codec from there and not from controls of its own.
    store->settings().setOperation(VideoOperation{VideoOperation::Format::mov, VideoOperation::Codec::h264,
                                                  VideoOperation::Resolution::original, true});
    QTest::mouseClick(trim->modeChips()[1], Qt::LeftButton);
    ASSERT_EQ(store->settings().trimMode(), VideoTrimMode::reencode);
    store->settings().setTrimStart(100);
    // The start of 100 is clamped before the operation is made, not just in what the rows show: on
    // this 20 s movie it becomes 19.75 to 20. That quarter second is the length the probe expects
    // from the file below.
    EXPECT_EQ(quickTrimOperation(*store),
              (VideoTrimOperation{19.75, 20, VideoTrimMode::reencode, VideoOperation::Format::mov,
                                  VideoOperation::Codec::h264, true}));
    QTest::mouseClick(trim->exportButton(), Qt::LeftButton);
    Job* job = jobTitled(QStringLiteral("Trim a.mov"));
    ASSERT_TRUE(job);
    ASSERT_TRUE(finished(job, 60000));
    ASSERT_EQ(job->state().kind(), Job::State::Kind::completed);
    const QJsonObject probed = MovieFixtures::probe(output(QStringLiteral("a-trimmed.mov")));
    EXPECT_NEAR(MovieFixtures::duration(probed), 0.25, 0.05);
    EXPECT_EQ(MovieFixtures::stream(probed, QStringLiteral("video")).value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("h264"));
    // The hint promises that the first video alone is trimmed, so the two others in the queue must
    // have left no file.
    EXPECT_FALSE(QFileInfo::exists(output(QStringLiteral("b-trimmed.mov"))));
    EXPECT_FALSE(QFileInfo::exists(output(QStringLiteral("c-trimmed.mov"))));

    // Play turns into Pause while the preview plays.
    EXPECT_EQ(trim->playButton()->text(), QStringLiteral("Play"));
    // The label is read straight after the click, while the player's own state is waited for,
    // since playback starts and stops in its own time.
    QTest::mouseClick(trim->playButton(), Qt::LeftButton);
    EXPECT_EQ(trim->playButton()->text(), QStringLiteral("Pause"));
    EXPECT_TRUE(waitUntil([&] { return store->preview().previewPlayer()->isPlaying(); }));
    QTest::mouseClick(trim->playButton(), Qt::LeftButton);
    EXPECT_EQ(trim->playButton()->text(), QStringLiteral("Play"));
    EXPECT_TRUE(waitUntil([&] { return !store->preview().previewPlayer()->isPlaying(); }));

    // The playhead after the end: the start goes a quarter second before the end.
    store->settings().setTrimStart(0);
    store->settings().setTrimEnd(1);
    bool seeked = false;
    // Seeking ends later, through its callback. The button takes the start from the playhead, so
    // pressing it before the seek is done would use the old position.
    store->preview().previewPlayer()->seek(5, [&](bool done) { seeked = done; });
    ASSERT_TRUE(waitUntil([&] { return seeked; }));
    QTest::mouseClick(trim->setStartButton(), Qt::LeftButton);
    // The playhead at 5 s is past the end at 1 s, so the start becomes 1 − 0.25 = 0.75, and the
    // end is not pushed along.
    EXPECT_EQ(store->settings().trimStart(), 0.75);
    EXPECT_EQ(store->settings().trimEnd(), 1.0);
}

// Covers the estimate, the trim range and the number of frames in the written GIFs. Frame counts
// are what show that a range was used or left out.
TEST_F(VideoToolTabsOnDesktop, GIFEstimatesTheClipAndExportsTheStoredRange)
{
    showPage(VideoSuiteTab::gif);
    VideoGIFTab* gif = tab<VideoGIFTab>();
    ASSERT_TRUE(gif);
    EXPECT_FALSE(gif->estimateBox()->isVisible());
    EXPECT_FALSE(gif->rangeRows()->isVisible());
    EXPECT_FALSE(gif->exportButton()->isEnabled());

    const QUrl ten = movie(QStringLiteral("ten.mp4"), 10);
    queue({ten});
    // Reads the text again at each call, since each change of facts or chips below has to show up
    // in it.
    const auto estimate = [&] { return gif->estimateBox()->text(); };
    // 1920×1080 brought to 640 wide keeps its shape: 640 × 1080 / 1920 = 360. The size after the
    // "~" is left out of the comparison.
    store->queue().setInspectedMetadata(facts(ten, 5, 1920, 1080));
    EXPECT_TRUE(estimate().startsWith(QStringLiteral("Est. GIF: 640×360 · 12 fps · ~"))) << estimate().toStdString();
    // The same settings over a minute: the estimate goes from 12 down to 6 fps because the clip is
    // longer, with no chip touched.
    store->queue().setInspectedMetadata(facts(ten, 60, 1920, 1080));
    EXPECT_TRUE(estimate().contains(QStringLiteral(" · 6 fps · "))) << estimate().toStdString();
    // 480 px at 20 fps over the first 12 s that the inspection of a minute sets.
    QTest::mouseClick(gif->widthChips()[0], Qt::LeftButton);
    QTest::mouseClick(gif->frameRateChips()[3], Qt::LeftButton);
    QTest::mouseClick(gif->trimRow()->toggle(), Qt::LeftButton);
    ASSERT_TRUE(store->settings().gifTrimEnabled());
    // Goes through applyInspection and not setInspectedMetadata, because it is the arrival of an
    // inspection that sets the stored range: 0 to 12 s for a clip of a minute. Over those 12 s the
    // full 20 fps stands.
    store->queue().applyInspection(VideoFileInspection{facts(ten, 60, 1920, 1080), std::nullopt});
    EXPECT_EQ(store->settings().gifEnd(), 12);
    EXPECT_TRUE(gif->rangeRows()->isVisible());
    EXPECT_TRUE(estimate().contains(QStringLiteral("480×270 · 20 fps"))) << estimate().toStdString();
    EXPECT_EQ(gif->rangeRows()->endText(), QStringLiteral("0:12.0"));
    picture(QStringLiteral("video-studio-gif.png"));

    // One 10 s movie, trimmed to 2–4 at 12 fps: two seconds of frames.
    store->queue().setFiles({});
    queue({ten});
    QTest::mouseClick(gif->widthChips()[1], Qt::LeftButton);
    QTest::mouseClick(gif->frameRateChips()[1], Qt::LeftButton);
    // 400 and 200 steps are 4 s and 2 s. The end is set while the start is still near zero, then
    // the start goes below it, so neither value meets the quarter-second limit.
    gif->rangeRows()->endSlider()->setValue(400);
    gif->rangeRows()->startSlider()->setValue(200);
    ASSERT_EQ(std::make_pair(store->settings().gifStart(), store->settings().gifEnd()), std::make_pair(2.0, 4.0));
    EXPECT_EQ(gif->exportButton()->text(), QStringLiteral("Export 1 Video to GIF"));
    QTest::mouseClick(gif->exportButton(), Qt::LeftButton);
    Job* one = jobTitled(QStringLiteral("Export 1 Video to GIF"));
    ASSERT_TRUE(one);
    ASSERT_TRUE(finished(one, 60000));
    ASSERT_EQ(one->state().kind(), Job::State::Kind::completed);
    // 2 s at 12 fps make 24 frames; one more or less is allowed for rounding at the ends of the
    // range. The whole 10 s movie would give about 120.
    EXPECT_NEAR(QImageReader(output(QStringLiteral("ten.gif"))).imageCount(), 24, 1);

    // Two 3 s movies: the stored range is for one file only, so each goes whole.
    queue({movie(QStringLiteral("p.mp4"), 3), movie(QStringLiteral("q.mp4"), 3)});
    ASSERT_TRUE(store->settings().gifTrimEnabled());
    QTest::mouseClick(gif->exportButton(), Qt::LeftButton);
    Job* two = jobTitled(QStringLiteral("Export 2 Videos to GIF"));
    ASSERT_TRUE(two);
    ASSERT_TRUE(finished(two, 60000));
    ASSERT_EQ(two->state().kind(), Job::State::Kind::completed);
    // 3 s at 12 fps make 36 frames, against 24 for the trimmed run above, so the count tells a
    // whole movie from a 2 s range.
    for (const char* name : {"p.gif", "q.gif"})
        EXPECT_NEAR(QImageReader(output(QString::fromLatin1(name))).imageCount(), 36, 1) << name;

    // An inspected sound file: nothing to draw a GIF from.
    queue({song(QStringLiteral("x.mp3"))});
    pressTab(VideoSuiteTab::gif);
    EXPECT_FALSE(tab<VideoGIFTab>()->exportButton()->isEnabled());
}

// A queued file that cannot be opened holds placeholder facts, then its error:
// each tab redraws on the error, shows no plan made of those facts, and lets its
// run start, as the Convert tab does, to say what is wrong with the file.
TEST_F(VideoToolTabsOnDesktop, AFileThatCannotBeOpenedLeavesTheRunButtonUsableAndShowsNoPlan)
{
    ASSERT_TRUE(openPage(1100, {}));
    const QString broken = output(QStringLiteral("broken.mp4"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie at all");
    // Closing writes the buffered bytes out, so the inspection finds the text in the file and not
    // an empty one.
    file.close();
    const QUrl ten = movie(QStringLiteral("ten.mp4"), 10);
    for (const VideoSuiteTab shown : {VideoSuiteTab::compress, VideoSuiteTab::gif, VideoSuiteTab::trim}) {
        SCOPED_TRACE(toString(shown).toStdString());
        // Each pass starts with an empty queue, so the broken file of the pass before is gone when
        // the next tab is pressed.
        store->queue().setFiles({});
        pressTab(shown);
        // Finds the button through the section showing at the time of the call, so one lambda
        // serves all three passes. Trim is what remains after the other two, and its lookup is not
        // tested for null; a further tab in the loop would need a branch of its own.
        const auto runButton = [&]() -> QAbstractButton* {
            if (auto* compress = view->section()->findChild<VideoCompressTab*>())
                return compress->compressButton();
            if (auto* gif = view->section()->findChild<VideoGIFTab*>())
                return gif->exportButton();
            return view->section()->findChild<VideoTrimTab*>()->exportButton();
        };
        // Quick Trim has no plan box to look for, so it answers false; the check with the good
        // movie below allows for that.
        const auto planShown = [&] {
            if (auto* compress = view->section()->findChild<VideoCompressTab*>())
                return compress->planBox()->isVisible();
            if (auto* gif = view->section()->findChild<VideoGIFTab*>())
                return gif->estimateBox()->isVisible();
            return false;
        };
        // A good movie comes first, so the plan is known to have been visible on Compress and GIF.
        // Its absence after the broken file then shows a redraw and not a box that never appeared.
        queue({ten});
        ASSERT_TRUE(runButton()->isEnabled());
        EXPECT_EQ(planShown(), shown != VideoSuiteTab::trim);
        store->queue().setFiles({QUrl::fromLocalFile(broken)});
        ASSERT_TRUE(inspected());
        // The end of the inspection is not enough to go by: the error is waited for as well,
        // because until it is there the tab may still be showing the placeholder facts.
        ASSERT_TRUE(waitUntil([&] { return store->queue().inspectionError().has_value(); }));
        EXPECT_TRUE(runButton()->isEnabled());
        EXPECT_FALSE(planShown());
    }
}

} // namespace VideoToolTabsTestFile
