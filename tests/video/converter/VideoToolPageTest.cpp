// The Video Studio page built in the test program on a real desktop: the frame
// with an empty queue, an audio file and a movie first in line; the Convert
// tab's conversion and its lossless strip over ffmpeg-made movies, with the
// banners and toasts they end with; the selected tab's colours, light and dark.
// Pictures of the page go to <build dir>/review/video/.
#include "VideoPageFixture.h"

#include "framework/ByteCountFormatter.h"
#include "framework/jobs/Job.h"
#include "services/localization/CountText.h"
#include "support/ReviewPictures.h"
#include "support/ShownBanner.h"
#include "tools/metadata/VideoMetadataAudit.h"
#include "ui/controls/QueuedFilesCard.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/drops/DropZone.h"
#include "ui/pages/MediaStatusBannerCard.h"
#include "ui/pages/PagesFixture.h"
#include "ui/pages/ToolPage.h"
#include "video/converter/pages/VideoConvertTab.h"
#include "video/converter/pages/VideoMediaInfoRow.h"
#include "video/converter/pages/VideoSuiteTabButton.h"
#include "video/converter/pages/VideoTabSection.h"
#include "video/converter/pages/VideoToolView.h"
#include "video/converter/store/VideoToolModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace VideoToolPageTestFile {

using Banner = VideoRunState::StatusBanner;

// Drives the built page with real mouse clicks and checks what comes back in the widgets, in the
// store behind them and in the files on disk. A test calls showPage() before it touches the view,
// queues files through the store, waits for inspected(), and then reads the cards or presses a
// button of the Convert tab. Toasts reach the test through the callback given to openPage and
// gather in one list, which is never cleared within a test, so later checks count on from earlier
// runs. Store, queue, engine and page are shared by the steps of one test, so the order of those
// steps matters.
class VideoToolPageOnDesktop : public VideoPageFixture {
protected:
    // Toasts in the order they arrived, each with the symbol it was shown with; the callback's
    // third argument is dropped. Google Test builds a new fixture object for each test, so the
    // list starts empty.
    QList<std::pair<Banner, QString>> toasts;

    // Uses EXPECT rather than ASSERT because a fatal assertion returns without a value, which a
    // function returning a reference cannot do.
    VideoToolView& showPage()
    {
        EXPECT_TRUE(openPage(1000, [this](const Banner& banner, const QString& symbol, double) { toasts.append({banner, symbol}); }));
        return *view;
    }

    // The shown section's tab: a replaced one lingers until its deferred deletion.
    VideoConvertTab* convertTab() const { return view->section() ? view->section()->findChild<VideoConvertTab*>() : nullptr; }

    // The size and the two seconds are not arbitrary: the frame test expects them back as "320 ×
    // 240" and "0:02", so a change here must be made there too.
    QString movie(const QString& name, int seconds = 2)
    {
        return MovieFixtures::make(pictures() + QLatin1Char('/') + name, seconds, 320, 240);
    }
    // Works in two steps: a plain movie is made under a "source-" name, then rewritten with a
    // location under the wanted name.
    QUrl gpsMovie(const QString& name)
    {
        const QString source = movie(QStringLiteral("source-") + name + QStringLiteral(".mp4"));
        const QString path = VideoPageFixtures::withGPS(source, pictures() + QLatin1Char('/') + name);
        // The intermediate movie goes, so the folder holds the wanted file alone and a later look
        // at the folder is not confused by it.
        QFile::remove(source);
        return QUrl::fromLocalFile(path);
    }
    // Same two steps as gpsMovie(), but the rewrite has to leave a container in which the audit
    // finds nothing at all.
    QUrl cleanMovie(const QString& name)
    {
        const QString source = movie(QStringLiteral("source-") + name + QStringLiteral(".mp4"));
        const QString path = VideoPageFixtures::clean(source, pictures() + QLatin1Char('/') + name);
        QFile::remove(source);
        // Checked here because a leftover tag would make the strip write a file, and the test
        // would then blame the page for what the fixture did.
        EXPECT_EQ(auditVideoMetadata(path), MetadataAuditReport::empty()) << "the clean fixture carries metadata";
        return QUrl::fromLocalFile(path);
    }
    // Hidden files are listed too, so an unfinished output with a dotted name would count as
    // written. Sorting by name lets two listings be compared directly; folders are left out.
    QStringList picturesNow() const
    {
        return QDir(pictures()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    // grab() draws the widget with its children. RGB32 has no alpha channel, so a pixel read from
    // the image is a plain opaque colour.
    static QImage shot(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Goes through four queue states on one page: empty, audio in front, a movie, and a file that will
// not open. Each state replaces or extends the one before, so the steps cannot be reordered
// freely.
TEST_F(VideoToolPageOnDesktop, TheFrameFollowsTheQueueAndTheFirstFilesTracks)
{
    showPage();
    // Nothing queued: the full drop zone alone, and no run can start.
    EXPECT_FALSE(view->queuedFilesCard()->isVisible());
    EXPECT_FALSE(view->mediaInfoRow()->isVisible());
    ASSERT_TRUE(convertTab());
    EXPECT_FALSE(convertTab()->convertButton()->isEnabled());
    EXPECT_FALSE(convertTab()->stripButton()->isEnabled());
    // Measured while the queue is still empty; the compact form is recognised later as any height
    // below this one.
    const int fullHeight = view->dropZone()->height();
    for (const VideoSuiteTab tab : allVideoSuiteTabs())
        ASSERT_TRUE(view->tabButton(tab) && view->tabButton(tab)->isVisible());
    EXPECT_TRUE(view->tabButton(VideoSuiteTab::convert)->isSelected());
    saveReviewPicture(*page, QStringLiteral("video"), QStringLiteral("video-studio-empty.png"));

    // Audio first: its queue chip is a waveform, the row says so, the store moves
    // on to a tab that takes sound, and back on Convert nothing can start.
    const QString song = MovieFixtures::makeFromSources(
        pictures() + QStringLiteral("/song.mp3"), {QStringLiteral("sine=frequency=440:duration=2")},
        {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")});
    const QString clip = movie(QStringLiteral("clip.mov"));
    // The order is the point: the song comes first, so the chip and the facts must describe it
    // although a movie is queued right behind it.
    store->queue().addFiles({QUrl::fromLocalFile(song), QUrl::fromLocalFile(clip)});
    ASSERT_TRUE(inspected());
    // The height is polled rather than read once, since the layout may settle after the inspection
    // has finished.
    ASSERT_TRUE(waitUntil([&] { return view->dropZone()->height() < fullHeight; })) << "the drop zone turns compact";
    EXPECT_TRUE(view->queuedFilesCard()->isVisible());
    EXPECT_EQ(view->queuedFilesCard()->countLabel(), QStringLiteral("2 media files selected"));
    EXPECT_EQ(view->queuedFilesCard()->symbol(), QStringLiteral("waveform"));
    ASSERT_TRUE(view->mediaInfoRow()->isVisible());
    EXPECT_EQ(view->mediaInfoRow()->texts().first(), QStringLiteral("Audio Only"));
    EXPECT_EQ(view->mediaInfoRow()->texts().last(), QStringLiteral("Audio Included"));
    // With another tab's section on screen convertTab() would find nothing, so Convert is chosen
    // again before its buttons are read.
    QTest::mouseClick(view->tabButton(VideoSuiteTab::convert), Qt::LeftButton);
    ASSERT_EQ(store->activeTab(), VideoSuiteTab::convert);
    ASSERT_TRUE(convertTab());
    EXPECT_FALSE(convertTab()->convertButton()->isEnabled());
    EXPECT_FALSE(convertTab()->stripButton()->isEnabled());

    // The movie first: its facts, and both buttons on.
    store->queue().setFiles({QUrl::fromLocalFile(clip)});
    ASSERT_TRUE(inspected());
    // The chip still showed "waveform" from the song, so waiting for "film" makes sure that the
    // checks below read the new state and not the old one.
    ASSERT_TRUE(waitUntil([&] { return view->queuedFilesCard()->symbol() == QStringLiteral("film"); }));
    EXPECT_EQ(view->queuedFilesCard()->countLabel(), QStringLiteral("1 media file selected"));
    const QStringList facts = view->mediaInfoRow()->texts();
    // Fatal, because the lines below index four entries.
    ASSERT_EQ(facts.size(), 4);
    EXPECT_EQ(facts[0], QStringLiteral("320 × 240"));
    EXPECT_EQ(facts[1], QStringLiteral("0:02"));
    // The expected size is read from the file on disk, as the number of bytes an encoder produces
    // is not fixed.
    EXPECT_EQ(facts[2], sharedByteCountFormatter().string(QFileInfo(clip).size()));
    EXPECT_EQ(facts[3], QStringLiteral("Audio Included"));
    EXPECT_EQ(view->mediaInfoRow()->symbols(),
              (QStringList{"aspectratio", "clock", "doc", "speaker.wave.2.fill"}));
    EXPECT_TRUE(convertTab()->convertButton()->isEnabled());
    EXPECT_TRUE(convertTab()->stripButton()->isEnabled());
    EXPECT_EQ(convertTab()->convertButton()->text(), QStringLiteral("Convert 1 Video to MP4"));
    // The container chip rewrites the label at once; the other tabs show their card.
    QTest::mouseClick(convertTab()->formatChips()[1], Qt::LeftButton);
    EXPECT_EQ(convertTab()->convertButton()->text(), QStringLiteral("Convert 1 Video to MOV"));
    // Leaving for another tab and coming back takes the Convert section off the screen, so a MOV
    // choice that lived in the widget alone would be lost.
    QTest::mouseClick(view->tabButton(VideoSuiteTab::gif), Qt::LeftButton);
    ASSERT_TRUE(view->section());
    EXPECT_EQ(view->section()->card()->title(), QStringLiteral("Video → Animated GIF"));
    QTest::mouseClick(view->tabButton(VideoSuiteTab::convert), Qt::LeftButton);
    EXPECT_EQ(store->settings().operation().format, VideoOperation::Format::mov)
        << "the tab's settings stay in the store";

    // A file that cannot be opened says why in place of its facts.
    const QString broken = pictures() + QStringLiteral("/broken.mov");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie at all");
    // Closed before it is queued, so the buffered text is on disk when the inspection reads it.
    file.close();
    store->queue().setFiles({QUrl::fromLocalFile(broken)});
    ASSERT_TRUE(inspected());
    ASSERT_TRUE(waitUntil([&] { return view->inspectionWarning()->isVisible(); }));
    // Just the start is compared; the reason that follows the file name is left open.
    EXPECT_TRUE(view->inspectionWarning()->text().startsWith(QStringLiteral("Could not open broken.mov")));
    EXPECT_FALSE(view->mediaInfoRow()->isVisible());
    // Not known to lack a picture: the run may start, and its item says what is wrong.
    EXPECT_EQ(view->queuedFilesCard()->symbol(), QStringLiteral("film"));
    EXPECT_TRUE(convertTab()->convertButton()->isEnabled());
}

// One page carries this test through two runs, first with stripping and then without. In between,
// the first run's card is put through a change of language, its reveal button, a change of tab and
// its dismissal.
TEST_F(VideoToolPageOnDesktop, ConvertingAMovieWithAPlaceInItNamesWhatWasRemoved)
{
    const QUrl clip = gpsMovie(QStringLiteral("clip.mov"));
    // Asked for before the page exists: the request names the tool, the file and the tab, and the
    // page has to pick it up when it is built. The queue check below proves that it did.
    navigation->openTool(QStringLiteral("video.convert-video"), {clip}, QStringLiteral("convert"));
    showPage();
    ASSERT_EQ(store->queue().files(), QList<QUrl>{clip});
    ASSERT_TRUE(inspected());
    // convertTab() is tested first because it is null while no Convert section is shown.
    ASSERT_TRUE(waitUntil([&] { return convertTab() && convertTab()->convertButton()->isEnabled(); }));
    EXPECT_EQ(convertTab()->convertButton()->text(), QStringLiteral("Convert 1 Video to MP4"));
    QTest::mouseClick(convertTab()->convertButton(), Qt::LeftButton);
    // A real ffmpeg conversion runs here, hence the limit of two minutes.
    ASSERT_TRUE(waitUntil([&] { return store->runs().lastStatusBanner().has_value(); }, 120000));
    EXPECT_TRUE(QFileInfo::exists(pictures() + QStringLiteral("/clip-convert.mp4")));
    // Holds the texts as they read in English. They serve as the reference after the change of
    // language and back, so this must be taken before it. The wait above guarantees that there is
    // a banner to dereference.
    const ShownBanner banner = *shownBanner(store->runs().lastStatusBanner());
    EXPECT_EQ(banner.title, QStringLiteral("Converted 1 video"));
    ASSERT_TRUE(banner.subtitle);
    EXPECT_TRUE(banner.subtitle->startsWith(QStringLiteral("Removed: ")));
    // Asks for the location alone, so further categories in the list would not fail the test.
    EXPECT_TRUE(banner.subtitle->contains(QStringLiteral("GPS Location")));
    EXPECT_FALSE(banner.allClean);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(shownBanner(toasts.first().first), banner);
    EXPECT_EQ(toasts.first().second, QStringLiteral("shield.checkmark.fill"));
    // The store has its banner before the card need be on screen, so the card gets a wait of its
    // own.
    ASSERT_TRUE(waitUntil([&] { return view->bannerCard() && view->bannerCard()->isVisible(); }));
    EXPECT_EQ(view->bannerCard()->titleLabel()->text(), banner.title);
    // The card names the file and its size, and shows it in the file manager.
    const QString written = pictures() + QStringLiteral("/clip-convert.mp4");
    EXPECT_EQ(banner.files, QList<QUrl>{QUrl::fromLocalFile(written)});
    EXPECT_EQ(banner.filesLine,
              QStringLiteral("clip-convert.mp4 · ") + sharedByteCountFormatter().string(QFileInfo(written).size()));
    ASSERT_TRUE(view->bannerCard()->filesLabel());
    EXPECT_EQ(view->bannerCard()->filesLabel()->text(), *banner.filesLine);
    EXPECT_EQ(view->bannerCard()->showInFilesButton()->text(), QStringLiteral("Show in Files"));
    EXPECT_EQ(view->bannerCard()->openButton()->text(), QStringLiteral("Open"));
    saveReviewPicture(*page, QStringLiteral("video"), QStringLiteral("video-studio-converted.png"));

    // A switch of language reaches the card on screen, not only the page around it.
    const MediaStatusBannerCard* card = view->bannerCard();
    l10n.setLanguage(AppLanguage::vietnamese);
    QCoreApplication::processEvents();
    // Fatal on purpose: if the card had been replaced, the reads through the old pointer below
    // could touch a deleted widget.
    ASSERT_EQ(view->bannerCard(), card) << "the same card, looked up again";
    EXPECT_EQ(card->titleLabel()->text(), countText(l10n, QStringLiteral("Converted %n video(s)"), 1));
    EXPECT_NE(card->titleLabel()->text(), banner.title);
    ASSERT_TRUE(card->subtitleLabel());
    // Taking the placeholder out of the translated pattern leaves the words before it, as
    // "Removed: %@" leaves "Removed: " in English. This works while the translation keeps its
    // placeholder at the end.
    EXPECT_TRUE(card->subtitleLabel()->text().startsWith(l10n.localized(QStringLiteral("Removed: %@")).remove(
        QStringLiteral("%@"))));
    EXPECT_TRUE(card->subtitleLabel()->text().contains(l10n.localized(QStringLiteral("GPS Location"))));
    EXPECT_EQ(card->showInFilesButton()->text(), l10n.localized(QStringLiteral("Show in Files")));
    EXPECT_EQ(card->openButton()->text(), l10n.localized(QStringLiteral("Open")));
    saveReviewPicture(*page, QStringLiteral("video"), QStringLiteral("video-studio-converted-vi.png"));
    // Back to English, since the second run's texts below are compared with English literals.
    l10n.setLanguage(AppLanguage::english);
    QCoreApplication::processEvents();
    EXPECT_EQ(card->titleLabel()->text(), banner.title);
    // Requests from the run itself may already be recorded, so the click is judged by the increase
    // and not by the total.
    const qsizetype revealed = reveal.requests.size();
    QTest::mouseClick(view->bannerCard()->showInFilesButton(), Qt::LeftButton);
    ASSERT_EQ(reveal.requests.size(), revealed + 1);
    EXPECT_EQ(reveal.requests.last(), banner.files);

    // The card is the Convert tab's: another tab does not show it.
    QTest::mouseClick(view->tabButton(VideoSuiteTab::compress), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->section()->tab() == VideoSuiteTab::compress; }));
    EXPECT_FALSE(view->bannerCard());
    QTest::mouseClick(view->tabButton(VideoSuiteTab::convert), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->bannerCard() && view->bannerCard()->isVisible() && convertTab(); }));

    // The switch off: the button waits while its run goes, and the card names
    // the file without a word on metadata.
    QTest::mouseClick(view->bannerCard()->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(store->runs().lastStatusBanner());
    QTest::mouseClick(convertTab()->stripRow()->toggle(), Qt::LeftButton);
    // If the switch had not reached the store, the next run would strip after all, and the missing
    // subtitle below would be tested on the wrong kind of run.
    ASSERT_FALSE(store->settings().operation().stripMetadata);
    const qsizetype before = engine->jobs().size();
    QTest::mouseClick(convertTab()->convertButton(), Qt::LeftButton);
    EXPECT_FALSE(convertTab()->convertButton()->isEnabled());
    EXPECT_FALSE(convertTab()->stripButton()->isEnabled());
    // A second click while the first run is going: the button is disabled, so the count must rise
    // by one job and not by two.
    QTest::mouseClick(convertTab()->convertButton(), Qt::LeftButton);
    ASSERT_EQ(engine->jobs().size(), before + 1);
    // The list still holds the first run's job, which is finished already, so waiting for all of
    // them costs nothing extra.
    for (Job* job : engine->jobs())
        ASSERT_TRUE(finished(job, 120000));
    ASSERT_TRUE(waitUntil([&] { return store->runs().lastStatusBanner().has_value(); }));
    // The buttons must be usable again by the time the banner can be seen.
    EXPECT_TRUE(convertTab()->convertButton()->isEnabled());
    const ShownBanner plain = *shownBanner(store->runs().lastStatusBanner());
    EXPECT_EQ(plain.title, QStringLiteral("Converted 1 video"));
    EXPECT_FALSE(plain.subtitle);
    ASSERT_TRUE(plain.filesLine);
    // The first run's clip-convert.mp4 is still in the folder, so the new output takes the next
    // free name instead of overwriting it.
    EXPECT_TRUE(plain.filesLine->startsWith(QStringLiteral("clip-convert-2.mp4 · "))) << plain.filesLine->toStdString();
    EXPECT_EQ(toasts.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(pictures() + QStringLiteral("/clip-convert-2.mp4")));
}

// Three strip runs on one page: a clean movie alone, a mixed queue, and a queue whose files have
// gone. Each later run relies on the store's banner being cleared when a run is submitted.
TEST_F(VideoToolPageOnDesktop, TheLosslessStripSaysWhatItDidOrThatThereWasNothingToDo)
{
    showPage();
    const QUrl clean = cleanMovie(QStringLiteral("clean.mov"));
    store->queue().setFiles({clean});
    ASSERT_TRUE(inspected());
    // Listed after the fixture is made and inspected, so a difference later can come from the
    // strip alone.
    const QStringList before = picturesNow();
    QTest::mouseClick(convertTab()->stripButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->bannerCard() && view->bannerCard()->isVisible(); }, 60000));
    // Both sides go through shownBanner(), so what is compared is the text as shown. The empty
    // list and the three unset or empty values after the tab say that there is no file to name.
    EXPECT_EQ(shownBanner(store->runs().lastStatusBanner()),
              shownBanner(Banner{QStringLiteral("Video has no container metadata"),
                                 QStringLiteral("No new file was created because container metadata is already clean."),
                                 true,
                                 VideoSuiteTab::convert,
                                 {},
                                 std::nullopt,
                                 std::nullopt}));
    EXPECT_EQ(picturesNow(), before) << "nothing is written for a clean video";
    // Its seal is drawn in orange.
    auto* seal = view->bannerCard()->findChild<StudioSymbolView*>();
    ASSERT_TRUE(seal);
    EXPECT_EQ(seal->symbol(), QStringLiteral("checkmark.seal.fill"));
    const QImage sealPixels = shot(*seal);
    int orange = 0;
    for (int y = 0; y < sealPixels.height(); ++y)
        for (int x = 0; x < sealPixels.width(); ++x) {
            const QColor c = sealPixels.pixelColor(x, y);
            // Adds 1 for a pixel with red above 230, green from 121 to 174 and blue below 50.
            // Pixels blended with the background at the edges may fall outside, which the low
            // threshold below allows for.
            orange += c.red() > 230 && c.green() > 120 && c.green() < 175 && c.blue() < 50;
        }
    // An eighth of the area is enough, as the mark inside the seal and the corners around it are
    // not orange. An image of 24 by 24 pixels would need more than 72 of its 576.
    EXPECT_GT(orange, sealPixels.width() * sealPixels.height() / 8);

    // Two movies that carry a place and the clean one.
    const QUrl a = gpsMovie(QStringLiteral("a.mov"));
    const QUrl b = gpsMovie(QStringLiteral("b.mov"));
    // The clean movie sits in the middle, so the run must skip it and still go on to the one after
    // it.
    store->queue().setFiles({a, clean, b});
    ASSERT_TRUE(inspected());
    QTest::mouseClick(convertTab()->stripButton(), Qt::LeftButton);
    // The first run left a banner in the store. This wait means something because submitting the
    // new run has already removed it by the time the click returns.
    ASSERT_TRUE(waitUntil([&] { return store->runs().lastStatusBanner().has_value(); }, 60000));
    const ShownBanner stripped = *shownBanner(store->runs().lastStatusBanner());
    EXPECT_EQ(stripped.title, QStringLiteral("Stripped metadata from 2 videos"));
    ASSERT_TRUE(stripped.subtitle);
    EXPECT_TRUE(stripped.subtitle->startsWith(QStringLiteral("Removed: ")));
    EXPECT_TRUE(stripped.subtitle->contains(QStringLiteral("GPS Location")));
    EXPECT_TRUE(stripped.subtitle->endsWith(QStringLiteral(" · Skipped 1 already-clean video")));
    EXPECT_TRUE(QFileInfo::exists(pictures() + QStringLiteral("/a-clean.mov")));
    EXPECT_TRUE(QFileInfo::exists(pictures() + QStringLiteral("/b-clean.mov")));
    // The last toast is read because the list is shared with the run before.
    EXPECT_EQ(shownBanner(toasts.last().first), stripped);
    EXPECT_EQ(toasts.last().second, QStringLiteral("shield.checkmark.fill"));

    // Two files gone after they were queued: every item fails, no banner follows.
    const QUrl goneA = gpsMovie(QStringLiteral("gone-a.mov"));
    const QUrl goneB = gpsMovie(QStringLiteral("gone-b.mov"));
    store->queue().setFiles({goneA, goneB});
    // The files are deleted after the inspection has finished, so the failure happens in the run
    // itself and not while the queue is being read.
    ASSERT_TRUE(inspected());
    ASSERT_TRUE(QFile::remove(goneA.toLocalFile()));
    ASSERT_TRUE(QFile::remove(goneB.toLocalFile()));
    const qsizetype toastsBefore = toasts.size();
    QTest::mouseClick(convertTab()->stripButton(), Qt::LeftButton);
    // The engine still lists the earlier runs, so the job is found by its title. If several
    // matched, the last one would be taken.
    Job* job = nullptr;
    for (Job* each : engine->jobs())
        if (each->title() == QStringLiteral("Strip Metadata from 2 Videos"))
            job = each;
    ASSERT_TRUE(job);
    ASSERT_TRUE(finished(job, 60000));
    EXPECT_EQ(job->state().kind(), Job::State::Kind::failed);
    // The banner is set in an event after the job has ended. Running the pending events gives a
    // wrong one the chance to appear before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->runs().lastStatusBanner());
    EXPECT_EQ(toasts.size(), toastsBefore);
}

// The selected tab is the tool's pastel in light and its colour at 0.2 over
// the page in dark; the rest of the bar stays on the raised surface.
TEST_F(VideoToolPageOnDesktop, TheSelectedTabTakesTheToolsColoursLightAndDark)
{
    showPage();
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::convertVideo);
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        // The appearance is applied first and pending events are run next, so the grab below shows
        // the new colours and not those of the previous pass.
        paint(*page, appearance);
        QCoreApplication::processEvents();
        // Fill, gap and the other tab are read from this one image, so they belong to the same
        // painted state.
        const QImage image = shot(*page);
        VideoSuiteTabButton* selected = view->tabButton(VideoSuiteTab::convert);
        VideoSuiteTabButton* other = view->tabButton(VideoSuiteTab::compress);
        // Five pixels in from the left edge at half height, to hit the tab's fill and not its
        // label. Widget positions serve directly as pixel positions, which holds at a device pixel
        // ratio of 1.
        const QPoint inside = selected->mapTo(page.get(), QPoint(5, selected->height() / 2));
        // The gap between two tabs shows the page under the bar.
        const QPoint gap = selected->mapTo(page.get(), QPoint(selected->width() + 3, selected->height() / 2));
        const QColor fill = image.pixelColor(inside);
        const QColor under = image.pixelColor(gap);
        QColor expected = theme.pastelLight;
        // The background is taken from the picture, so the expectation follows what was really
        // painted. A channel of 30 under a primary of 200 gives 30 × 0.8 + 200 × 0.2 = 64.
        if (appearance == AppAppearance::dark)
            expected = QColor::fromRgbF(under.redF() * 0.8f + theme.primary.redF() * 0.2f,
                                        under.greenF() * 0.8f + theme.primary.greenF() * 0.2f,
                                        under.blueF() * 0.8f + theme.primary.blueF() * 0.2f);
        // Allows two steps per channel for rounding in the blend: where 64 is expected, 62 to 66
        // passes.
        const auto near = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
                   && std::abs(a.blue() - b.blue()) <= 2;
        };
        EXPECT_TRUE(near(fill, expected)) << toString(appearance).toStdString() << " " << fill.name().toStdString()
                                          << " ≠ " << expected.name().toStdString();
        // Being different takes just one channel that is more than two steps away.
        EXPECT_FALSE(near(image.pixelColor(other->mapTo(page.get(), QPoint(5, other->height() / 2))), fill));
        EXPECT_EQ(selected->textColor(), appearance == AppAppearance::dark ? theme.pastelDark : theme.primary);
        EXPECT_TRUE(saveReviewPicture(*page, QStringLiteral("video"),
                                      QStringLiteral("video-studio-%1.png").arg(toString(appearance))));
    }
    // The page follows the language: tabs, section and run buttons.
    l10n.setLanguage(AppLanguage::vietnamese);
    QCoreApplication::processEvents();
    const QString convert = l10n.localized(QStringLiteral("Convert"));
    // Makes sure that a translation exists. Without one both sides of the checks below could be
    // the English word, and they would pass on a page that never changed.
    ASSERT_NE(convert, QStringLiteral("Convert"));
    EXPECT_EQ(view->tabButton(VideoSuiteTab::convert)->accessibleName(), convert);
    EXPECT_EQ(view->section()->card()->title(), l10n.localized(QStringLiteral("Encoding Pipeline")));
    EXPECT_EQ(convertTab()->stripButton()->text(), l10n.localized(QStringLiteral("Strip Metadata Only (Lossless)")));
    // The loop ended with the dark appearance, so this picture is a dark one.
    EXPECT_TRUE(saveReviewPicture(*page, QStringLiteral("video"), QStringLiteral("video-studio-vi.png")));
    l10n.setLanguage(AppLanguage::english);
}

} // namespace VideoToolPageTestFile
