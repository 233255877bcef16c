// The Video Studio page's rules without its widgets: the duration text, the
// clip ranges, the shared batch run with work of the test's own, and the
// summaries' texts.
#include "VideoPageFixtures.h"
#include "VideoStoreFixture.h"

#include "framework/ByteCountFormatter.h"
#include "support/ShownBanner.h"
#include "framework/jobs/Job.h"
#include "services/localization/LocalizationCenter.h"
#include "platform/SettingsStore.h"
#include "tools/metadata/VideoMetadataAudit.h"
#include "video/converter/pages/VideoToolView.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace VideoToolRunsTestFile {

using Banner = VideoRunState::StatusBanner;

// Calls the page's static rules directly, without building a page. The duration, range and summary
// rules are plain functions checked against tables of inputs and results. The batch runs go
// through a real engine and store: run() bundles these with the texts and a toast callback, a
// start function hands back the job and its tracker, and the test waits for the job before it
// reads outputs, banner, toasts and reveal requests. A finished job is not the end of a run, as
// the banner and toast follow it, so tests that expect them wait a second time.
TEST(VideoToolViewRules, DurationTextRoundsToWholeSecondsWithoutCappingMinutes)
{
    // Rounding comes before the split into minutes and seconds: 59.5 becomes 60 and reads "1:00",
    // never "0:60". 3725.2 becomes 3725, which is 62 × 60 + 5, so minutes run past 59 and no hour
    // appears. Anything below zero reads as zero.
    const QList<std::pair<double, QString>> cases{
        {75.4, "1:15"}, {3599.5, "60:00"}, {3725.2, "62:05"}, {59.5, "1:00"}, {0.4, "0:00"}, {-3, "0:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(VideoToolView::durationText(seconds), text) << seconds;
}

TEST(VideoToolViewRules, ClipRangesStayInsideTheClipAQuarterSecondApart)
{
    // One call of clipRange() with the range it must give back.
    struct Case {
        double start;
        double end;
        // Unset stands for a clip whose length is not known.
        std::optional<double> inspected;
        // Start, end and the clip length that the two were held to.
        VideoClipRange expected;
    };
    // In the first row the start of 12 is held to 10 − 0.25 = 9.75, and the end of 3 is raised to
    // 9.75 + 0.25 = 10. In the last row the length of 0.2 first becomes 0.5, so the start stops at
    // 0.25 and the end at 0.5. The length has to be settled first, as both limits depend on it.
    const QList<Case> cases{
        {12, 3, 10, {9.75, 10, 10}},
        {-1, 0.1, 10, {0, 0.25, 10}},
        {2, 6, std::nullopt, {2, 6, 10}},  // nothing inspected: a 10 s clip
        {0, 5, 0.2, {0, 0.5, 0.5}},        // a clip is at least 0.5 s
        {0.4, 0.3, 0.2, {0.25, 0.5, 0.5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clipRange(c.start, c.end, c.inspected), c.expected) << c.start << " " << c.end;
    // With the first argument false the marks 3 and 4 are ignored and the whole clip is taken, 10
    // s when its length is unknown. With true the result is that of clipRange().
    EXPECT_EQ(gifClipRange(false, 3, 4, 10), (VideoClipRange{0, 10, 10}));
    EXPECT_EQ(gifClipRange(false, 3, 4, std::nullopt), (VideoClipRange{0, 10, 10}));
    EXPECT_EQ(gifClipRange(true, 12, 3, 10), (VideoClipRange{9.75, 10, 10}));
}

// Adds to the store fixture what a run needs beside store and engine: English texts and a place to
// collect toasts.
class VideoToolRuns : public VideoStoreTest {
protected:
    // The order of these three members matters. The settings file lies in this folder and the
    // texts read those settings, and members are built in the order they are declared.
    QTemporaryDir texts;
    SettingsStore textSettings{texts.filePath(QStringLiteral("Brimora.conf"))};
    // The system language is fixed to en-US, so the English literals in the tests hold on a
    // computer set to another language.
    LocalizationCenter l10n{textSettings, [] { return QStringList{QStringLiteral("en-US")}; }};
    // Each toast with its symbol, in order of arrival, for all the runs of one test.
    QList<std::pair<Banner, QString>> toasts;

    void SetUp() override
    {
        VideoStoreTest::SetUp();
        startEngine();
        // Switched on so that a reveal by the engine is recorded too; the tests can then tell it
        // from the one a summary asks for. The engine must have been started before this line.
        engine->setAutoRevealInFileManager(true);
    }

    // Builds a new context on each call, but all of them append to the same toast list. The
    // callback holds a pointer to the fixture, so a run has to end before its test does.
    VideoToolView::RunContext run()
    {
        return {*store, *engine, l10n, [this](const Banner& banner, const QString& symbol, double) {
                    toasts.append({banner, symbol});
                }};
    }

    // A one-second movie rewritten by ffmpeg with only a GPS location in its container.
    QUrl gpsMovie(const QString& name)
    {
        // One second at 160 by 90 keeps the encoding short; nothing in this file depends on the
        // picture.
        const QString source = MovieFixtures::make(picture(QStringLiteral("source-") + name + QStringLiteral(".mp4")), 1, 160, 90);
        return url(VideoPageFixtures::withGPS(source, picture(name)));
    }
    QUrl cleanMovie(const QString& name)
    {
        const QString source = MovieFixtures::make(picture(QStringLiteral("source-") + name + QStringLiteral(".mp4")), 1, 160, 90);
        const QString clean = VideoPageFixtures::clean(source, picture(name));
        // Proves the starting point: a tag left in here would turn the expected skip into a strip.
        EXPECT_EQ(auditVideoMetadata(clean), MetadataAuditReport::empty()) << "the clean fixture carries metadata";
        return url(clean);
    }

    // Work that writes "<name>-out.bin" for the first input and fails for the others.
    static VideoToolView::ItemWork firstSucceeds(const QUrl& first)
    {
        // The input is captured by value because the work is called after this function has
        // returned.
        return [first](const QUrl& input, const JobContext& context) -> std::expected<Artifact, JobError> {
            // The comparison is by URL, so the test must pass the very URL that it queued.
            if (input != first)
                return std::unexpected(JobError::systemFailure(QStringLiteral("The test's work failed.")));
            // The output starts as a pending file with a path to write to; place() later gives it
            // its final name and returns the URL. A failure at either step is passed on as the
            // item's own error.
            std::expected<PendingOutput, JobError> output = context.makeOutput(input, QStringLiteral("-out"), QStringLiteral("bin"));
            if (!output)
                return std::unexpected(output.error());
            QFile file(output->path());
            // write() returns the number of bytes taken, so anything but 3 counts as a failure. If
            // open() fails, the write is not tried.
            if (!file.open(QIODevice::WriteOnly) || file.write("out") != 3)
                return std::unexpected(JobError::systemFailure(QStringLiteral("Could not write")));
            // Closing flushes the three bytes to disk before the file is placed, and the banners
            // below expect that size.
            file.close();
            std::expected<QUrl, JobError> placed = output->place();
            if (!placed)
                return std::unexpected(placed.error());
            Artifact artifact;
            artifact.kind = ArtifactKind::file;
            artifact.url = *placed;
            return artifact;
        };
    }
};

TEST_F(VideoToolRuns, AStrippingRunRecordsOnlyItsCompletedItemsAndNamesWhatTheyCarried)
{
    const QUrl first = gpsMovie(QStringLiteral("first.mov"));
    const QUrl second = gpsMovie(QStringLiteral("second.mov"));
    // Put there so that its disappearance can be seen; with an empty store the check after the
    // submission would prove nothing.
    store->runs().setLastStatusBanner(Banner{QStringLiteral("Earlier run"), std::nullopt, false});

    // The `true` asks for stripping, so the inputs are audited, while the work itself is the small
    // stand-alone one above. The success title is handed in ready-made and used as it is, which is
    // why it says two videos although one gets through.
    const VideoToolView::Submitted run1 = VideoToolView::runVideoBatch(
        run(), VideoSuiteTab::convert, QStringLiteral("Convert 2 Videos to MP4"), QStringLiteral("Converted 2 videos"),
        {first, second}, true, firstSucceeds(first));
    ASSERT_TRUE(run1.job);
    EXPECT_FALSE(store->runs().lastStatusBanner()) << "the banner goes when the job is submitted";
    ASSERT_TRUE(finished(run1.job, 60000));

    // One failed item does not fail the job: it completes with one output and one recorded
    // failure. A job in which no item succeeds ends as failed, as a later test shows.
    EXPECT_EQ(run1.job->state().kind(), Job::State::Kind::completed);
    EXPECT_EQ(run1.job->title(), QStringLiteral("Convert 2 Videos to MP4"));
    EXPECT_EQ(run1.job->toolID(), QStringLiteral("video.convert-video"));
    ASSERT_EQ(run1.job->outputs().size(), 1);
    ASSERT_EQ(run1.job->failures().size(), 1);
    EXPECT_EQ(run1.job->failures().first().item, QStringLiteral("second.mov"));

    // The written file holds just the bytes "out", so the GPS category can come from the input
    // alone. The count of 1 shows that the failed movie, which carries a location too, was not
    // added.
    const MetadataCleanBatchTracker::Totals totals = run1.tracker->totals();
    EXPECT_EQ(totals.cleanedCount, 1);
    EXPECT_EQ(totals.categories, QList<MetadataCategory>{MetadataCategory::gps});
    EXPECT_EQ(totals.createdURLs, QList<QUrl>{*run1.job->outputs().first().url});

    // The summary follows the end of the job, so it may not be there yet when finished() returns.
    ASSERT_TRUE(waitUntil([&] { return store->runs().lastStatusBanner().has_value(); }));
    // The card names the one file written, with its size.
    const QUrl written = *run1.job->outputs().first().url;
    const Banner expected{QStringLiteral("Converted 2 videos"),
                          QStringLiteral("Removed: GPS Location"),
                          false,
                          VideoSuiteTab::convert,
                          {written},
                          QStringLiteral("first-out.bin · ") + sharedByteCountFormatter().string(3),
                          std::nullopt};
    EXPECT_EQ(shownBanner(store->runs().lastStatusBanner()), shownBanner(expected));
    EXPECT_EQ(store->runs().lastStatusBanner()->tab, VideoSuiteTab::convert);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(shownBanner(toasts.first().first), shownBanner(expected));
    EXPECT_EQ(toasts.first().second, QStringLiteral("shield.checkmark.fill"));
    // Only the engine's own reveal of the outputs: the removal summary reveals nothing.
    ASSERT_EQ(reveal.requests.size(), 1);
    EXPECT_EQ(reveal.requests.first(), QList<QUrl>{*run1.job->outputs().first().url});
}

TEST_F(VideoToolRuns, WithoutStrippingNothingIsAuditedAndTheCardNamesOnlyTheFile)
{
    // The movie carries a location on purpose: the count of zero below then comes from stripping
    // being off, not from there being nothing to find.
    const QUrl first = gpsMovie(QStringLiteral("first.mov"));
    const VideoToolView::Submitted run1 = VideoToolView::runVideoBatch(
        run(), VideoSuiteTab::compress, QStringLiteral("Compress 1 Video to ~25 MB"),
        QStringLiteral("Compressed 1 video"), {first}, false, firstSucceeds(first));
    ASSERT_TRUE(run1.job);
    // Read straight after the submission, without waiting: the tab must count as running before
    // the job has had time to do anything.
    EXPECT_TRUE(store->runs().isTabRunning(VideoSuiteTab::compress)) << "the tab waits for its run";
    // The mark is kept for each tab, so a compression does not block Convert.
    EXPECT_FALSE(store->runs().isTabRunning(VideoSuiteTab::convert));
    ASSERT_TRUE(finished(run1.job, 60000));
    EXPECT_EQ(run1.job->state().kind(), Job::State::Kind::completed);
    // The toast is the sign that the run has been wound up; the tab must be free again by then.
    ASSERT_TRUE(waitUntil([&] { return toasts.size() == 1; }));
    EXPECT_FALSE(store->runs().isTabRunning(VideoSuiteTab::compress));
    EXPECT_EQ(run1.tracker->totals().cleanedCount, 0);
    // Without a removal there is no subtitle, and the banner carries a symbol of its own in its
    // last field. The stripping run leaves that field unset.
    const Banner expected{QStringLiteral("Compressed 1 video"),
                          std::nullopt,
                          false,
                          VideoSuiteTab::compress,
                          {*run1.job->outputs().first().url},
                          QStringLiteral("first-out.bin · ") + sharedByteCountFormatter().string(3),
                          QStringLiteral("checkmark.circle.fill")};
    EXPECT_EQ(shownBanner(toasts.first().first), shownBanner(expected));
    EXPECT_EQ(toasts.first().second, QStringLiteral("checkmark.circle.fill"));
}

TEST_F(VideoToolRuns, AStripRunWhoseEveryItemFailsShowsNoSummary)
{
    // These names are never written to disk, so each item fails when the strip tries to read it.
    const QUrl a = url(picture(QStringLiteral("gone-a.mov")));
    const QUrl b = url(picture(QStringLiteral("gone-b.mov")));
    const VideoToolView::Submitted strip = VideoToolView::startMetadataStrip(run(), {a, b});
    ASSERT_TRUE(strip.job);
    ASSERT_TRUE(finished(strip.job, 60000));
    EXPECT_EQ(strip.job->state().kind(), Job::State::Kind::failed);
    // Lets a summary that was wrongly posted arrive before the store and the list are found empty.
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->runs().lastStatusBanner());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_FALSE(VideoToolView::startMetadataStrip(run(), {}).job) << "an empty list starts nothing";
}

// No job runs here: the counts and files are made up, and the URLs need not exist because the
// sizes are given with them.
TEST_F(VideoToolRuns, StripSummariesFollowTheCountsOfCleanedAndAlreadyCleanVideos)
{
    const QUrl cleanA = url(picture(QStringLiteral("a-clean.mov")));
    const QUrl cleanB = url(picture(QStringLiteral("b-clean.mov")));
    // Builds the totals a tracker would report after a run, so a row in the table can name any mix
    // of counts.
    const auto totals = [](int cleaned, int alreadyClean, QList<MetadataCategory> categories, QList<QUrl> created) {
        MetadataCleanBatchTracker::Totals t;
        t.cleanedCount = cleaned;
        t.alreadyCleanCount = alreadyClean;
        t.categories = std::move(categories);
        t.createdURLs = std::move(created);
        return t;
    };
    const QString noNewFile = QStringLiteral("No new file was created because container metadata is already clean.");
    using Summary = VideoToolView::Summary;
    struct Case {
        MetadataCleanBatchTracker::Totals totals;
        // Unset where no summary at all must come back, as for a run with nothing cleaned and
        // nothing already clean.
        std::optional<Summary> expected;
    };
    // The files the items wrote (the already-clean input's own file among them) with their sizes.
    const QUrl input = url(picture(QStringLiteral("c.mov")));
    // The same list serves every row, and the summary must pick from it by the created URLs. With
    // both clean files that is 2'000'000 + 3'000'000 = 5'000'000; the input's 1'000'000 must stay
    // out.
    const QList<VideoRunOutputs::File> files{
        {cleanA, 2'000'000, std::nullopt, QStringLiteral("Removed: GPS Location, Creation Date")},
        {input, 1'000'000, std::nullopt, std::nullopt},
        {cleanB, 3'000'000, std::nullopt, std::nullopt}};
    // Fills in what the expected banners share: the Convert tab and no symbol of their own.
    const auto banner = [](QString title, QString subtitle, bool allClean, QList<QUrl> shown,
                           std::optional<QString> line) {
        return Banner{std::move(title), std::move(subtitle), allClean, VideoSuiteTab::convert, std::move(shown),
                      std::move(line), std::nullopt};
    };
    // The first two rows tell the singular from the plural, and neither reveals anything since no
    // file was made. In the fourth, "+1" stands for the second file behind the one named. The last
    // has a cleaned file but no known category, so its subtitle falls back to a general sentence.
    const QList<Case> cases{
        {totals(0, 1, {}, {}), Summary{banner(QStringLiteral("Video has no container metadata"), noNewFile, true, {},
                                              std::nullopt),
                                       QStringLiteral("checkmark.seal.fill"), {}}},
        {totals(0, 3, {}, {}), Summary{banner(QStringLiteral("3 videos have no container metadata"), noNewFile, true, {},
                                              std::nullopt),
                                       QStringLiteral("checkmark.seal.fill"), {}}},
        {totals(0, 0, {}, {}), std::nullopt},
        {totals(2, 1, {MetadataCategory::gps, MetadataCategory::creationDate}, {cleanA, cleanB}),
         Summary{banner(QStringLiteral("Stripped metadata from 2 videos"),
                        QStringLiteral("Removed: GPS Location, Creation Date · Skipped 1 already-clean video"), false,
                        {cleanA, cleanB}, QStringLiteral("a-clean.mov +1 · ") + sharedByteCountFormatter().string(5'000'000)),
                 QStringLiteral("shield.checkmark.fill"), {cleanA, cleanB}}},
        // One file: its name and size, and of its note only what the subtitle does not say.
        {totals(1, 0, {MetadataCategory::gps, MetadataCategory::creationDate}, {cleanA}),
         Summary{banner(QStringLiteral("Stripped metadata from 1 video"),
                        QStringLiteral("Removed: GPS Location, Creation Date"), false, {cleanA},
                        QStringLiteral("a-clean.mov · ") + sharedByteCountFormatter().string(2'000'000)),
                 QStringLiteral("shield.checkmark.fill"), {cleanA}}},
        {totals(1, 0, {}, {cleanB}), Summary{banner(QStringLiteral("Stripped metadata from 1 video"),
                                                    QStringLiteral("Removed embedded metadata"), false, {cleanB},
                                                    QStringLiteral("b-clean.mov · ")
                                                        + sharedByteCountFormatter().string(3'000'000)),
                                             QStringLiteral("shield.checkmark.fill"), {cleanB}}},
    };
    for (const Case& c : cases) {
        const std::optional<Summary> summary = VideoToolView::metadataStripSummary(c.totals, files);
        // Fatal, because the lines below dereference both values; rows without a summary end here.
        ASSERT_EQ(summary.has_value(), c.expected.has_value());
        if (!summary)
            continue;
        EXPECT_EQ(shownBanner(summary->banner), shownBanner(c.expected->banner))
            << c.totals.cleanedCount << "/" << c.totals.alreadyCleanCount;
        EXPECT_EQ(summary->symbol, c.expected->symbol);
        EXPECT_EQ(summary->reveal, c.expected->reveal);
    }
    // The removed category is given on purpose: even with something to report, an empty list of
    // files must yield no summary.
    EXPECT_FALSE(VideoToolView::runSummary(VideoSuiteTab::convert, QStringLiteral("Converted"), {},
                                           {MetadataCategory::gps}))
        << "a run that wrote nothing shows no card";
}

// A conversion can make a movie larger: its card says by how much and points to
// Compress; one that came out smaller, or kept its input, says nothing of the kind.
TEST_F(VideoToolRuns, ACardSaysWhenAMovieCameOutLargerThanItsInput)
{
    const QUrl out = url(picture(QStringLiteral("movie1-convert.mp4")));
    // The output stays at 9'400'000 bytes in each row; what varies is the size of the input.
    const struct {
        const char* what;
        // Unset when the size of the input is not known, in which case no comparison may be made.
        std::optional<qint64> inputBytes;
        QString line;
    } cases[] = {
        {"grew", 7'700'000,
         QStringLiteral("movie1-convert.mp4 · 9.4 MB · 1.7 MB larger than the original (+22%) · Compress MB makes it "
                        "smaller")},
        {"shrank", 12'000'000, QStringLiteral("movie1-convert.mp4 · 9.4 MB")},
        {"input unknown", std::nullopt, QStringLiteral("movie1-convert.mp4 · 9.4 MB")},
    };
    for (const auto& c : cases) {
        // For the first row the growth is 9.4 − 7.7 = 1.7 MB, and 1.7 / 7.7 is about 0.221, shown
        // as +22%. The amount is measured against the input and not against the result.
        const auto summary = VideoToolView::runSummary(VideoSuiteTab::convert, QStringLiteral("Converted 1 video"),
                                                       {{out, 9'400'000, c.inputBytes, std::nullopt}}, {});
        ASSERT_TRUE(summary) << c.what;
        EXPECT_EQ(shownBanner(summary->banner).filesLine, c.line) << c.what;
        // The hint belongs in the files line alone. Leaving off the first letter catches "Smaller"
        // as well as "smaller".
        EXPECT_FALSE(shownBanner(summary->banner).title.contains(QStringLiteral("maller"))) << c.what;
    }
}

TEST_F(VideoToolRuns, AStripRunCleansTheVideosThatCarryMetadataAndSkipsTheCleanOne)
{
    const QUrl gpsA = gpsMovie(QStringLiteral("a.mov"));
    const QUrl gpsB = gpsMovie(QStringLiteral("b.mov"));
    const QUrl clean = cleanMovie(QStringLiteral("c.mov"));
    // The clean movie stands between the other two, so the outputs must keep the order of the
    // inputs with a gap where it was skipped.
    const VideoToolView::Submitted strip = VideoToolView::startMetadataStrip(run(), {gpsA, clean, gpsB});
    ASSERT_TRUE(finished(strip.job, 60000));
    ASSERT_TRUE(waitUntil([&] { return store->runs().lastStatusBanner().has_value(); }));
    // The names follow from the inputs, a.mov giving a-clean.mov. The list is in queue order and
    // is compared as such with both the card and the reveal request.
    const QList<QUrl> written{url(picture(QStringLiteral("a-clean.mov"))), url(picture(QStringLiteral("b-clean.mov")))};
    const ShownBanner card = *shownBanner(store->runs().lastStatusBanner());
    EXPECT_EQ(card.title, QStringLiteral("Stripped metadata from 2 videos"));
    EXPECT_EQ(card.subtitle, QStringLiteral("Removed: GPS Location · Skipped 1 already-clean video"));
    EXPECT_EQ(store->runs().lastStatusBanner()->tab, VideoSuiteTab::convert);
    EXPECT_EQ(card.files, written);
    // The size shown is the sum of both files, read from disk because the muxer decides how large
    // they come out; the name is that of the first.
    EXPECT_EQ(card.filesLine,
              QStringLiteral("a-clean.mov +1 · ")
                  + sharedByteCountFormatter().string(QFileInfo(written[0].toLocalFile()).size()
                                                      + QFileInfo(written[1].toLocalFile()).size()));
    for (const QUrl& file : written)
        EXPECT_TRUE(QFile::exists(file.toLocalFile())) << file.toString().toStdString();
    // The engine's own reveal is off for this job; the summary asks for the new files.
    ASSERT_EQ(reveal.requests.size(), 1);
    EXPECT_EQ(reveal.requests.first(), written);
}

} // namespace VideoToolRunsTestFile
