// The Video Studio page's Subtitles tab in the test program on a real desktop:
// the tab's rows for one file and for several, the transcript card over cues
// the real transcriber heard or the test set, saving, copying and deleting,
// the batch that writes a subtitle file per movie, and the burn-in controls with
// the run they start. Movies of espeak-ng speech are made in the test home;
// pocketsphinx gets few words of that voice right, so nothing compares words.
#include "VideoPageFixture.h"

#include "framework/ByteCountFormatter.h"
#include "support/ShownBanner.h"
#include "framework/jobs/Job.h"
#include "framework/movie/MovieFixtures.h"
#include "services/localization/CountText.h"
#include "support/BackgroundPools.h"
#include "support/ClipboardText.h"
#include "support/ReviewPictures.h"
#include "tools/metadata/VideoMetadataAudit.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/pages/LinearProgressBar.h"
#include "video/converter/pages/VideoSubtitleRuns.h"
#include "video/converter/pages/VideoSubtitlesTab.h"
#include "video/converter/pages/VideoSuiteTabButton.h"
#include "video/converter/pages/VideoTabSection.h"
#include "video/converter/pages/VideoTranscriptCard.h"
#include "video/engine/CaptionSubtitles.h"
#include "video/engine/WordTimestampTranscriber.h"
#include "video/widgets/CaptionCueList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QThreadPool>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace VideoSubtitlesTabTestFile {

using Banner = VideoRunState::StatusBanner;

// One call of the toast callback handed to openPage(), kept whole so a test can check the banner,
// its symbol and how many seconds it was to stay.
struct Toast {
    Banner banner;
    QString symbol;
    double seconds = 0;
};

const QString kWords = QStringLiteral(
    "Open the settings window and choose the display. Then press the red button and wait for the countdown.");

// Each call makes a fresh id, so two cues with the same times and text still differ by id. A test
// that expects a stored cue back keeps the object or reuses its id, as the replace check does with
// say.id.
CaptionCue cue(double start, double end, const QString& text) { return {QUuid::createUuid(), start, end, text}; }

// Start times of a WebVTT document's cues, in file order.
QList<double> vttStarts(const QString& text)
{
    // The arrow at the end of the pattern is what picks out start times: an end time has no arrow
    // after it and is skipped. Hours are required, so a timing written as minutes and seconds
    // alone would not match.
    static const QRegularExpression timing(QStringLiteral(R"((\d+):(\d\d):(\d\d)\.(\d\d\d) --> )"));
    QList<double> starts;
    for (auto it = timing.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The groups are hours, minutes, seconds and milliseconds: "00:01:05.250" gives 0 + 60 + 5
        // + 0.25 = 65.25. Dividing by 1000.0 and not 1000 keeps the fraction.
        starts << m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt()
                      + m.captured(4).toInt() / 1000.0;
    }
    return starts;
}

// Fixture for the tab driven through the whole page. A test calls showTab() first, then queues
// files, then clicks real buttons and reads the result from the store, the widgets, the jobs and
// the files on disk.
class VideoSubtitlesOnDesktop : public VideoPageFixture {
protected:
    // Filled by the callback in showTab() and not emptied during a test, so its size is a running
    // total: the burn-in test expects 1 after its first run and 2 after its second.
    QList<Toast> toasts;

    // Returns void because the ASSERT_ macros leave the function with a plain return, which a
    // function with a result cannot compile.
    void showTab()
    {
        ASSERT_TRUE(openPage(1100, [this](const Banner& banner, const QString& symbol, double seconds) {
            toasts.append({banner, symbol, seconds});
        }));
        QTest::mouseClick(view->tabButton(VideoSuiteTab::subtitles), Qt::LeftButton);
        // The wait is needed before tab() or card() is used: tab() is null until the page's
        // section is the Subtitles one, and the clicks that follow need it on screen.
        ASSERT_TRUE(waitUntil([&] { return tab() && view->section()->isVisible(); }));
    }
    // The shown section's tab: a replaced one lingers until its deferred deletion.
    VideoSubtitlesTab* tab() const
    {
        // The section's own tab is checked before its children are searched, so a section of
        // another tab gives null.
        return view->section() && view->section()->tab() == VideoSuiteTab::subtitles
                   ? view->section()->findChild<VideoSubtitlesTab*>()
                   : nullptr;
    }
    // Needs the Subtitles section to be showing, since tab() is null otherwise and is dereferenced
    // here without a check.
    VideoTranscriptCard* card() const { return tab()->transcriptCard(); }
    // Reads the widget's own hidden flag, not isVisible(), so a row's state can be checked right
    // after a store change even if a parent is not on screen yet. A null widget counts as not
    // shown.
    static bool shown(const QWidget* widget) { return widget && !widget->isHidden(); }
    // Pictures go to <build dir>/review/video/, once a changed row has been laid out.
    void picture(const QString& name)
    {
        QCoreApplication::processEvents();
        saveReviewPicture(*page, QStringLiteral("video"), name);
    }

    // Movies are made in this folder and the tab writes its results beside them, so the same
    // helper names both the input and the expected output, such as talk.mp4 and talk.srt.
    QString path(const QString& name) const { return pictures() + QLatin1Char('/') + name; }
    QUrl talk(const QString& name)
    {
        // A result of zero or less means the movie was not made. EXPECT_ is used because ASSERT_
        // cannot stand in a function that returns a value, so the URL is returned even after a
        // failure.
        EXPECT_GT(MovieFixtures::makeSpeaking(path(name), kWords, 320, 240), 0) << "espeak-ng or ffmpeg failed";
        return QUrl::fromLocalFile(path(name));
    }
    // Two seconds of plain gray at 10 frames a second. The only source is a colour, so the movie
    // has no sound track; the batch test counts on that to get an item that fails.
    QUrl quiet(const QString& name)
    {
        return QUrl::fromLocalFile(MovieFixtures::makeFromSources(
            path(name), {QStringLiteral("color=c=gray:s=320x240:r=10:d=2")},
            {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}));
    }
    // Returns after inspected() holds, so a test acts on files whose details are known. A test
    // that wants to see the tab react to the file list alone calls setFiles() itself.
    void queue(const QList<QUrl>& files)
    {
        store->queue().setFiles(files);
        ASSERT_TRUE(inspected());
    }
    // Replaces the transcriber the page was opened with, so it has to be called before the click
    // on the run button that should use it.
    static void useRealTranscriber(VideoConverterStore::Transcribe& transcribe)
    {
        transcribe = [](const QString& file, SubtitleLanguage language, const std::function<void(double)>& progress,
                        std::stop_token stop) { return WordTimestampTranscriber::transcribe(file, language, progress, stop); };
    }
    // The newest job of that title.
    Job* jobTitled(const QString& title) const
    {
        // Titles repeat within a test: the batch test starts "Generate VTT for 2 Files" twice, and
        // the later creation time picks the second. The result is null when no job has the title,
        // so callers assert it before use.
        Job* found = nullptr;
        for (Job* job : engine->jobs())
            if (job->title() == title && (!found || job->createdAt() > found->createdAt()))
                found = job;
        return found;
    }
    static QString read(const QString& file)
    {
        // A missing or unreadable file reads as an empty string, so a check on its content fails
        // instead of crashing.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(VideoSubtitlesOnDesktop, TheTabFollowsTheQueueTheTranscriptionAndItsWarning)
{
    showTab();
    // Nothing queued: the single-file button, off.
    EXPECT_EQ(tab()->runButton()->text(), QStringLiteral("Generate Subtitles"));
    EXPECT_FALSE(tab()->runButton()->isEnabled());
    QStringList languages;
    // A star marks a selected chip, so the single comparison below checks the titles, their order
    // and that Auto alone is selected. The other tests rely on this order when they click a chip
    // by index.
    for (const StudioChipButton* chip : tab()->languageChips())
        languages << chip->title() + (chip->isSelected() ? QStringLiteral("*") : QString());
    EXPECT_EQ(languages, (QStringList{"Auto (System)*", "Vietnamese", "English"}));
    EXPECT_EQ(tab()->note()->text(), QStringLiteral("100% on-device speech recognition — audio never leaves this computer."));

    // One file: no format group, the single-file button.
    const QUrl one = quiet(QStringLiteral("one.mp4"));
    queue({one});
    EXPECT_FALSE(shown(tab()->formatGroup()));
    EXPECT_EQ(tab()->runButton()->text(), QStringLiteral("Generate Subtitles"));
    EXPECT_TRUE(tab()->runButton()->isEnabled());
    EXPECT_FALSE(shown(tab()->progressRow()));

    // A transcription held at a gate: the progress row, and the button waits.
    Gate gate;
    // The worker stops in gate.pass() until gate.open(), which holds the tab in its running state
    // for the checks below. The gate is captured by reference, so the worker has to be done before
    // this test returns; the wait on the pools sees to that.
    transcribe = [&gate](const QString&, SubtitleLanguage, const std::function<void(double)>&, std::stop_token) {
        gate.pass();
        return std::expected<QList<CaptionCue>, JobError>(QList<CaptionCue>{cue(0, 1, QStringLiteral("late"))});
    };
    QTest::mouseClick(tab()->runButton(), Qt::LeftButton);
    // Waiting until the worker is inside the gate makes sure the cancel below meets a run that has
    // really started, not one still in a queue.
    ASSERT_TRUE(gate.waitEntered());
    EXPECT_TRUE(shown(tab()->progressRow()));
    EXPECT_EQ(tab()->progressText()->text(), QStringLiteral("Transcribing locally…"));
    EXPECT_EQ(tab()->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(tab()->runButton()->text(), QStringLiteral("Transcribing locally…"));
    EXPECT_FALSE(tab()->runButton()->isEnabled());
    // The bar is held between 0.02 and 1: a stored 0 is drawn as 0.02, 0.5 stays as it is and 1.5
    // becomes 1. The held transcriber reports no progress of its own, so these values are not
    // overwritten.
    for (const auto& [stored, drawn] : QList<std::pair<double, double>>{{0, 0.02}, {0.5, 0.5}, {1.5, 1}}) {
        store->subtitles().setSubtitleProgress(stored);
        EXPECT_DOUBLE_EQ(tab()->progressBar()->value(), drawn) << stored;
    }
    // Cancelled: the late result is dropped.
    QTest::mouseClick(tab()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(store->subtitles().isTranscribingSubtitles());
    EXPECT_FALSE(shown(tab()->progressRow()));
    gate.open();
    // Idle pools mean the worker has returned, but its result may still wait as an event for this
    // thread. The two passes deliver it and whatever its handling posts; without them the cue list
    // could be empty only because nothing had arrived yet.
    ASSERT_TRUE(waitForBackgroundPools(10000));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->subtitles().subtitleCues().isEmpty());
    EXPECT_TRUE(tab()->runButton()->isEnabled());

    // The warning row shows a text, and nothing for an empty one.
    for (const auto& [error, warns] : QList<std::pair<std::optional<QString>, bool>>{
             {QStringLiteral("No speech detected in this file."), true}, {QString(), false}, {std::nullopt, false}}) {
        store->subtitles().setSubtitleError(error);
        EXPECT_EQ(shown(tab()->warningRow()), warns);
        // The text is read only in the case that warns, because the last case holds no value to
        // dereference.
        if (warns) {
            EXPECT_EQ(tab()->warningText()->text(), *error);
        }
    }

    // Two files: the format group and the batch button; cues stay out of sight.
    store->subtitles().setSubtitleCues({cue(0, 1, QStringLiteral("kept"))});
    EXPECT_TRUE(shown(card()));
    // Set on the queue directly, without the inspection wait of queue(): the format group and the
    // button's count have to follow the file list at once.
    store->queue().setFiles({one, quiet(QStringLiteral("two.mp4"))});
    EXPECT_TRUE(shown(tab()->formatGroup()));
    EXPECT_EQ(tab()->runButton()->text(), QStringLiteral("Generate SRT for 2 Files"));
    EXPECT_TRUE(tab()->runButton()->isEnabled());
    // The cues are put in again after the queue has changed, so a hidden card is due to the two
    // files and not to an empty transcript.
    store->subtitles().setSubtitleCues({cue(0, 1, QStringLiteral("kept"))});
    EXPECT_FALSE(shown(card()));
    QTest::mouseClick(tab()->formatChips()[2], Qt::LeftButton);
    EXPECT_EQ(store->subtitles().subtitleExportFormat(), SubtitleExportFormat::txt);
    EXPECT_EQ(tab()->runButton()->text(), QStringLiteral("Generate TXT for 2 Files"));
    picture(QStringLiteral("video-studio-subtitles-batch.png"));
}

TEST_F(VideoSubtitlesOnDesktop, TheRealTranscriberFillsTheCardAndCopyTextTakesItsLines)
{
    showTab();
    const QUrl clip = talk(QStringLiteral("talk.mp4"));
    // The probed length is the upper bound for the cue times checked further down, since the words
    // themselves are not compared.
    const double length = MovieFixtures::duration(MovieFixtures::probe(clip.toLocalFile()));
    queue({clip});
    useRealTranscriber(transcribe);
    QTest::mouseClick(tab()->languageChips()[2], Qt::LeftButton);
    ASSERT_EQ(store->subtitles().subtitleLanguage(), SubtitleLanguage::english);
    QTest::mouseClick(tab()->runButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !store->subtitles().isTranscribingSubtitles(); }, 120000));
    // The streamed message is evaluated only when the assertion fails, which is just when the
    // optional holds a text, so the dereference is sound.
    ASSERT_FALSE(store->subtitles().subtitleError()) << store->subtitles().subtitleError()->toStdString();
    const QList<CaptionCue> heard = store->subtitles().subtitleCues();
    ASSERT_GE(heard.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return card()->isVisible(); }));
    EXPECT_EQ(card()->header()->text(), countText(l10n, QStringLiteral("Transcript (%n line(s))"), heard.size()));
    const CaptionCueListModel& model = *card()->cueList()->cueModel();
    ASSERT_EQ(model.rowCount(), heard.size());
    // Starting at -1 lets the first cue begin at 0. Starts may be equal but may not go back, and
    // an end may pass the movie's length by up to 0.05 s.
    double previous = -1;
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_EQ(model.index(row).data(CaptionCueListModel::startTimeRole).toString(),
                  formatTenthsTimecode(heard[row].start));
        EXPECT_GE(heard[row].start, previous) << row;
        EXPECT_LE(heard[row].end, length + 0.05) << row;
        previous = heard[row].start;
    }
    picture(QStringLiteral("video-studio-subtitles-transcript.png"));

    QTest::mouseClick(card()->copyButton(), Qt::LeftButton);
    // The expected text is built from the cues by the card's own rule: trim each one, leave out
    // the blank ones, join with line breaks. The heading still counts every cue, so the two
    // numbers may differ.
    QStringList lines;
    for (const CaptionCue& each : heard)
        if (!each.text.trimmed().isEmpty())
            lines << each.text.trimmed();
    EXPECT_EQ(clipboardText(), lines.join(QLatin1Char('\n')));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.last().banner.title, QStringLiteral("Copied to Clipboard"));
    EXPECT_FALSE(store->runs().lastStatusBanner()) << "copying leaves the banner";

    // Vietnamese has no model here: its chip says so, Auto stands for English, and
    // a run in Vietnamese names the language in the warning row and keeps the transcript.
    ASSERT_TRUE(waitUntil([&] { return store->subtitles().speechLanguages().has_value(); }));
    EXPECT_EQ(tab()->languageChips()[1]->subtitle(), std::optional(QStringLiteral("Not installed")));
    EXPECT_EQ(tab()->languageChips()[2]->subtitle(), std::nullopt);
    EXPECT_EQ(tab()->languageChips()[0]->subtitle(), std::optional(QStringLiteral("English")));
    QTest::mouseClick(tab()->languageChips()[1], Qt::LeftButton);
    QTest::mouseClick(tab()->runButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !store->subtitles().isTranscribingSubtitles(); }, 60000));
    EXPECT_TRUE(shown(tab()->warningRow()));
    EXPECT_EQ(tab()->warningText()->text(), QStringLiteral("No speech recognizer is available for Vietnamese."));
    // The cues are compared with the copy taken after the English run, which shows that a run that
    // fails leaves the earlier transcript in place.
    EXPECT_EQ(store->subtitles().subtitleCues(), heard);
    EXPECT_TRUE(card()->isVisible());
    picture(QStringLiteral("video-studio-subtitles-unavailable.png"));
}

TEST_F(VideoSubtitlesOnDesktop, TheCardEditsFindsReplacesCopiesAndDeletesCuesById)
{
    showTab();
    queue({quiet(QStringLiteral("clip.mp4"))});
    // One text has spaces at its end and the other is only spaces, so copying has something to
    // trim and something to leave out: one line reaches the clipboard while the heading and the
    // toast say 2.
    const QList<CaptionCue> cues{cue(0, 1, QStringLiteral("Hello  ")), cue(1, 2, QStringLiteral("   "))};
    store->subtitles().setSubtitleCues(cues);
    ASSERT_TRUE(waitUntil([&] { return card()->isVisible(); }));
    EXPECT_EQ(card()->header()->text(), QStringLiteral("Transcript (2 lines)"));

    // Copy: the trimmed texts, blank ones left out; the toast counts every cue.
    QTest::mouseClick(card()->copyButton(), Qt::LeftButton);
    EXPECT_EQ(clipboardText(), QStringLiteral("Hello"));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].banner.title, QStringLiteral("Copied to Clipboard"));
    EXPECT_EQ(shownBanner(toasts[0].banner).subtitle, QStringLiteral("Transcript (2 lines)"));
    EXPECT_EQ(toasts[0].symbol, QStringLiteral("doc.on.clipboard.fill"));
    EXPECT_DOUBLE_EQ(toasts[0].seconds, 3.0);

    // Typing into a row writes its cue at each keystroke, by id.
    CaptionCueListView* list = card()->cueList();
    list->edit(list->cueModel()->index(0));
    auto* field = qobject_cast<QLineEdit*>(list->fieldEditor(0));
    ASSERT_TRUE(field);
    field->setFocus();
    // Moves the cursor to the end without selecting, so the "!" lands after the two trailing
    // spaces. The expected "Hello  !" shows that editing stores the text as typed; trimming
    // happens only on the way out.
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("!"));
    EXPECT_EQ(store->subtitles().subtitleCues()[0].text, QStringLiteral("Hello  !"));
    EXPECT_EQ(store->subtitles().subtitleCues()[0].id, cues[0].id);
    // Each keystroke changes the store, and the list is told of it while the field is open. A
    // rebuilt field would lose the focus and the cursor in the middle of a word, so the pointer
    // has to be the same one.
    EXPECT_EQ(list->fieldEditor(0), field) << "the field was rebuilt while typing";

    // Find and replace: off while the find field is empty; letter case ignored.
    const CaptionCue say = cue(3, 4.5, QStringLiteral("say hello"));
    const CaptionCue other = cue(5, 6, QStringLiteral("nothing here"));
    store->subtitles().setSubtitleCues({say, other});
    EXPECT_FALSE(card()->replaceAllButton()->isEnabled());
    QTest::keyClicks(card()->findField(), QStringLiteral("HELLO"));
    QTest::keyClicks(card()->replaceField(), QStringLiteral("Bye"));
    EXPECT_EQ(store->subtitles().subtitleFindText(), QStringLiteral("HELLO"));
    ASSERT_TRUE(card()->replaceAllButton()->isEnabled());
    QTest::mouseClick(card()->replaceAllButton(), Qt::LeftButton);
    // Replacing changes the text alone: the id and the times of the first cue stay, "hello"
    // becomes "Bye" in the letter case that was typed, and the cue without a match is untouched.
    EXPECT_EQ(store->subtitles().subtitleCues(),
              (QList<CaptionCue>{{say.id, 3, 4.5, QStringLiteral("say Bye")}, other}));

    // The row's delete button drops its cue and the count follows.
    ASSERT_EQ(card()->header()->text(), QStringLiteral("Transcript (2 lines)"));
    // The click goes to the viewport at the button's rectangle, as the list gives a place for it
    // and not a widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->removeButtonRect(0).center());
    EXPECT_EQ(store->subtitles().subtitleCues(), QList<CaptionCue>{other});
    EXPECT_EQ(card()->header()->text(), QStringLiteral("Transcript (1 line)"));
    // After the first deletion the remaining cue has moved up to row 0, so the rectangle is asked
    // for again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->removeButtonRect(0).center());
    EXPECT_TRUE(store->subtitles().subtitleCues().isEmpty());
    EXPECT_FALSE(shown(card())) << "no cues, no card";

    // A long transcript scrolls inside 240 points, each row its start time.
    QList<CaptionCue> many;
    // Starts lie 65 s apart to cover both time formats: row 1 is at 65 s, shown as 01:05.0, and
    // row 59 at 59 × 65 = 3835 s, past the hour, shown as 1:03:55.0. Sixty rows are also enough to
    // need the scroll bar.
    for (int i = 0; i < 60; ++i)
        many << cue(65.0 * i, 65.0 * i + 2, QStringLiteral("Line %1").arg(i + 1));
    store->subtitles().setSubtitleCues(many);
    ASSERT_TRUE(waitUntil([&] { return card()->isVisible(); }));
    EXPECT_EQ(list->height(), VideoTranscriptCard::cueListMaximumHeight);
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    // The list and the buttons may have different parents, so both positions are mapped into the
    // card before they are compared. The comparison waits because the layout follows the new cues
    // later.
    const auto top = [&](const QWidget* widget) { return widget->mapTo(card(), QPoint()).y(); };
    EXPECT_TRUE(waitUntil([&] { return top(card()->saveButtons()[0]) >= top(list) + list->height(); }))
        << "the card grows to hold the list above its buttons";
    EXPECT_EQ(list->cueModel()->index(1).data(CaptionCueListModel::startTimeRole).toString(), QStringLiteral("01:05.0"));
    EXPECT_EQ(list->cueModel()->index(59).data(CaptionCueListModel::startTimeRole).toString(),
              QStringLiteral("1:03:55.0"));
    picture(QStringLiteral("video-studio-subtitles-card.png"));
    paint(*page, AppAppearance::dark);
    picture(QStringLiteral("video-studio-subtitles-card-dark.png"));
    paint(*page, AppAppearance::light);
}

TEST_F(VideoSubtitlesOnDesktop, SavingWritesNextToTheMovieNeverOverAFileAndRecordsEachSave)
{
    showTab();
    const QUrl clip = quiet(QStringLiteral("talk.mp4"));
    queue({clip});
    store->subtitles().setSubtitleCues(
        {cue(0.5, 1.5, QStringLiteral("first line")), cue(2, 3.25, QStringLiteral(" second line "))});
    // A format that neither the SRT nor the text button writes, so the files below show that the
    // card's buttons go by their own format and not by the batch's.
    store->subtitles().setSubtitleExportFormat(SubtitleExportFormat::vtt);
    ASSERT_TRUE(waitUntil([&] { return card()->isVisible(); }));
    const QList<StudioButton*>& saves = card()->saveButtons();
    ASSERT_EQ(saves.size(), 3);
    EXPECT_EQ(saves[0]->text(), QStringLiteral("Save .SRT"));
    // Filled in the tool's colour, not the pale tint that read as disabled; enabled after each save.
    EXPECT_TRUE(saves[0]->isPrimary());
    EXPECT_FALSE(saves[1]->isPrimary());

    QTest::mouseClick(saves[0], Qt::LeftButton);
    // The second click finds talk.srt taken and has to choose talk-2.srt. The files are read
    // straight after the clicks, so a save must be complete when the click returns.
    QTest::mouseClick(saves[0], Qt::LeftButton);
    EXPECT_TRUE(saves[0]->isEnabled());
    EXPECT_TRUE(read(path(QStringLiteral("talk.srt"))).startsWith(QStringLiteral("1\n00:00:00,500 --> 00:00:01,500\nfirst line\n")));
    // Two missing files would both read as empty and compare equal; the check on talk.srt above
    // rules that out.
    EXPECT_EQ(read(path(QStringLiteral("talk-2.srt"))), read(path(QStringLiteral("talk.srt"))));
    const QString second = path(QStringLiteral("talk-2.srt"));
    const Banner saved{QStringLiteral("Saved talk-2.srt"),
                       QStringLiteral("2 subtitle lines"),
                       false,
                       VideoSuiteTab::subtitles,
                       {QUrl::fromLocalFile(second)},
                       QStringLiteral("talk-2.srt · ") + sharedByteCountFormatter().string(QFileInfo(second).size()),
                       QStringLiteral("captions.bubble.fill")};
    EXPECT_EQ(shownBanner(store->runs().lastStatusBanner()), shownBanner(saved));
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(shownBanner(toasts.last().banner), shownBanner(saved));
    EXPECT_EQ(toasts.last().symbol, QStringLiteral("captions.bubble.fill"));
    EXPECT_DOUBLE_EQ(toasts.last().seconds, 4.0);
    for (const char* name : {"Save SRT — talk.srt", "Save SRT — talk-2.srt"}) {
        const Job* job = jobTitled(QString::fromUtf8(name));
        ASSERT_TRUE(job) << name;
        EXPECT_EQ(job->state().kind(), Job::State::Kind::completed);
        ASSERT_EQ(job->outputs().size(), 1);
        EXPECT_EQ(job->outputs()[0].note, QStringLiteral("2 subtitle lines"));
    }

    // The text button writes text, whatever the batch's format chip holds.
    QTest::mouseClick(saves[2], Qt::LeftButton);
    // The space around " second line " is trimmed and there is no line break after the last line.
    EXPECT_EQ(read(path(QStringLiteral("talk.txt"))), QStringLiteral("first line\nsecond line"));
}

TEST_F(VideoSubtitlesOnDesktop, TheBatchWritesAFileForEachMovieWithSpeechAndCountsThem)
{
    showTab();
    queue({talk(QStringLiteral("talk.mp4")), talk(QStringLiteral("talk2.mp4")), quiet(QStringLiteral("quiet.mp4"))});
    QTest::mouseClick(tab()->languageChips()[2], Qt::LeftButton);
    QTest::mouseClick(tab()->formatChips()[1], Qt::LeftButton);
    // An old banner is planted so that the check after the click can tell a cleared banner from
    // one that was never set.
    store->runs().setLastStatusBanner(Banner{QStringLiteral("Converted 1 video"), std::nullopt, false});
    ASSERT_EQ(tab()->runButton()->text(), QStringLiteral("Generate VTT for 3 Files"));
    QTest::mouseClick(tab()->runButton(), Qt::LeftButton);
    EXPECT_FALSE(store->runs().lastStatusBanner()) << "the batch clears the banner";
    Job* job = jobTitled(QStringLiteral("Generate VTT for 3 Files"));
    ASSERT_TRUE(job);
    ASSERT_TRUE(finished(job, 180000));
    // One item without speech does not fail the whole job: it ends as completed with that item in
    // its failures. Only the later run, where no item succeeds, ends as failed.
    EXPECT_EQ(job->state().kind(), Job::State::Kind::completed);
    for (const char* name : {"talk.vtt", "talk2.vtt"}) {
        const QString text = read(path(QString::fromLatin1(name)));
        EXPECT_TRUE(text.startsWith(QStringLiteral("WEBVTT\n\n"))) << name;
        const QList<double> starts = vttStarts(text);
        EXPECT_GE(starts.size(), 1) << name;
        EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end())) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quiet.vtt"))));
    ASSERT_EQ(job->failures().size(), 1);
    EXPECT_EQ(job->failures()[0].item, QStringLiteral("quiet.mp4"));
    // The banner may come a moment after the job ends, so it gets a wait of its own before it is
    // read.
    ASSERT_TRUE(waitUntil([&] { return store->runs().lastStatusBanner().has_value(); }));
    const ShownBanner summary = *shownBanner(store->runs().lastStatusBanner());
    EXPECT_EQ(summary.title, QStringLiteral("Generated VTT for 2 files"));
    EXPECT_EQ(store->runs().lastStatusBanner()->tab, VideoSuiteTab::subtitles);
    EXPECT_EQ(summary.files.size(), 2);
    ASSERT_TRUE(summary.filesLine);
    // With two files written, the line names one and counts the other as +1.
    EXPECT_TRUE(summary.filesLine->contains(QStringLiteral(" +1 · "))) << summary.filesLine->toStdString();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(shownBanner(toasts[0].banner), summary);
    EXPECT_EQ(toasts[0].symbol, QStringLiteral("captions.bubble.fill"));
    EXPECT_DOUBLE_EQ(toasts[0].seconds, 4.5);

    // Every item fails: the job fails and the banner stays cleared.
    queue({quiet(QStringLiteral("quiet.mp4")), quiet(QStringLiteral("still.mp4"))});
    QTest::mouseClick(tab()->runButton(), Qt::LeftButton);
    // The VTT format and English are still selected from the first run, so only the file count in
    // the title changes.
    Job* failing = jobTitled(QStringLiteral("Generate VTT for 2 Files"));
    ASSERT_TRUE(failing);
    ASSERT_TRUE(finished(failing, 60000));
    EXPECT_EQ(failing->state().kind(), Job::State::Kind::failed);
    // Gives a banner or toast that should not come the chance to arrive; without this pass the two
    // checks below could succeed too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->runs().lastStatusBanner());
    EXPECT_EQ(toasts.size(), 1);

    // Cancelled from its row: nothing from the tab either.
    queue({QUrl::fromLocalFile(path(QStringLiteral("talk.mp4"))), QUrl::fromLocalFile(path(QStringLiteral("talk2.mp4")))});
    QTest::mouseClick(tab()->runButton(), Qt::LeftButton);
    Job* cancelled = jobTitled(QStringLiteral("Generate VTT for 2 Files"));
    // This run has the same title as the failed one, so the second condition makes sure the new
    // job was found and not the old one.
    ASSERT_TRUE(cancelled && cancelled != failing);
    cancelled->cancel();
    ASSERT_TRUE(finished(cancelled, 60000));
    EXPECT_EQ(cancelled->state().kind(), Job::State::Kind::cancelled);
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->runs().lastStatusBanner());
    EXPECT_EQ(toasts.size(), 1);
}

TEST_F(VideoSubtitlesOnDesktop, BurnInShowsForVideosAndBurnsWithTheConvertCodec)
{
    showTab();
    // Sound alone: the transcript can show, the burn-in cannot.
    const QUrl song = QUrl::fromLocalFile(MovieFixtures::makeFromSources(
        path(QStringLiteral("song.m4a")), {QStringLiteral("sine=frequency=440:duration=2")}, {QStringLiteral("-c:a"), QStringLiteral("aac")}));
    queue({song});
    // Puts the page on Subtitles whichever tab it is on after the sound file was queued; the wait
    // then makes card() usable.
    QTest::mouseClick(view->tabButton(VideoSuiteTab::subtitles), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return tab() != nullptr; }));
    store->subtitles().setSubtitleCues({cue(0, 1, QStringLiteral("tone"))});
    EXPECT_TRUE(shown(card()));
    EXPECT_FALSE(shown(card()->burnInSection()));

    // A movie with a place in its container.
    const QString source = talk(QStringLiteral("source.mp4")).toLocalFile();
    // The copy carries a location so that the strip option has something to remove; the banner's
    // "Removed: " line further down depends on it.
    const QUrl clip = QUrl::fromLocalFile(VideoPageFixtures::withGPS(source, path(QStringLiteral("talk.mp4"))));
    QFile::remove(source);
    queue({clip});
    store->subtitles().setSubtitleCues(
        {cue(1, 2.5, QStringLiteral("Open the settings")), cue(3, 4, QStringLiteral("Press the button"))});
    ASSERT_TRUE(waitUntil([&] { return shown(card()->burnInSection()); }));

    // The sliders: whole points 20…44 from 28, the background up to 95 %.
    QSlider* font = card()->fontSizeSlider();
    EXPECT_EQ(font->minimum(), 20);
    EXPECT_EQ(font->maximum(), 44);
    EXPECT_EQ(card()->fontSizeValue()->text(), QStringLiteral("28 pt"));
    font->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(store->subtitles().subtitleStyle().fontSize, 29);
    EXPECT_EQ(card()->fontSizeValue()->text(), QStringLiteral("29 pt"));
    QSlider* background = card()->backgroundSlider();
    background->setValue(background->maximum());
    EXPECT_DOUBLE_EQ(store->subtitles().subtitleStyle().backgroundOpacity, 0.95);
    EXPECT_EQ(card()->backgroundValue()->text(), QStringLiteral("95%"));
    // The style is changed through the store this time, not the slider, so the label has to follow
    // the store. It shows whole percents: 0.724 reads 72%.
    VideoCaptionStyle style = store->subtitles().subtitleStyle();
    style.backgroundOpacity = 0.724;
    store->subtitles().setSubtitleStyle(style);
    EXPECT_EQ(card()->backgroundValue()->text(), QStringLiteral("72%"));
    // Nothing above has switched this on, so it is the starting state, and both burn-ins below run
    // with it.
    EXPECT_TRUE(card()->stripRow()->isOn());
    picture(QStringLiteral("video-studio-subtitles-burn-in.png"));

    // H.264 on the Convert tab; the burn-in takes it and always MP4.
    VideoOperation operation = store->settings().operation();
    operation.codec = VideoOperation::Codec::h264;
    operation.format = VideoOperation::Format::mov;
    store->settings().setOperation(operation);
    EXPECT_EQ(card()->burnInButton()->text(), QStringLiteral("Burn Subtitles into Video (MP4)"));
    QTest::mouseClick(card()->burnInButton(), Qt::LeftButton);
    Job* job = jobTitled(QStringLiteral("Burn Subtitles (Hardsub) — talk.mp4"));
    ASSERT_TRUE(job);
    ASSERT_TRUE(finished(job, 180000));
    ASSERT_EQ(job->state().kind(), Job::State::Kind::completed) << job->state().message().toStdString();
    const QString burned = path(QStringLiteral("talk-subtitled.mp4"));
    EXPECT_EQ(MovieFixtures::stream(MovieFixtures::probe(burned), QStringLiteral("video")).value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("h264"));
    ASSERT_TRUE(waitUntil([&] { return store->runs().lastStatusBanner().has_value(); }));
    const ShownBanner banner = *shownBanner(store->runs().lastStatusBanner());
    EXPECT_EQ(banner.title, QStringLiteral("Burned subtitles into talk.mp4"));
    ASSERT_TRUE(banner.subtitle);
    EXPECT_TRUE(banner.subtitle->startsWith(QStringLiteral("Removed: ")));
    EXPECT_TRUE(banner.subtitle->contains(QStringLiteral("GPS Location")));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(shownBanner(toasts[0].banner), banner);

    // A clean movie with the strip option on: a copy, and nothing to say.
    const QString cleanSource = talk(QStringLiteral("clean-source.mp4")).toLocalFile();
    const QUrl clean = QUrl::fromLocalFile(VideoPageFixtures::clean(cleanSource, path(QStringLiteral("talk-clean.mov"))));
    // If the movie carried metadata, a banner without a "Removed: " line would prove nothing, so
    // the test stops here in that case.
    ASSERT_EQ(auditVideoMetadata(clean.toLocalFile()), MetadataAuditReport::empty()) << "the clean fixture carries metadata";
    queue({clean});
    store->subtitles().setSubtitleCues({cue(1, 2, QStringLiteral("Clean"))});
    ASSERT_TRUE(waitUntil([&] { return shown(card()->burnInSection()); }));
    QTest::mouseClick(card()->burnInButton(), Qt::LeftButton);
    // The banner of the first burn-in is still in the store before this click, so an empty one
    // shows that starting a run clears it.
    EXPECT_FALSE(store->runs().lastStatusBanner()) << "the run clears the banner";
    Job* cleanJob = jobTitled(QStringLiteral("Burn Subtitles (Hardsub) — talk-clean.mov"));
    ASSERT_TRUE(cleanJob);
    ASSERT_TRUE(finished(cleanJob, 180000));
    EXPECT_EQ(cleanJob->state().kind(), Job::State::Kind::completed);
    // The source is a .mov, yet the result is named .mp4, and it is written even though there was
    // no metadata to strip.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("talk-clean-subtitled.mp4"))));
    // The card names the copy; nothing was removed, so it says nothing of metadata.
    ASSERT_TRUE(waitUntil([&] { return store->runs().lastStatusBanner().has_value(); }));
    EXPECT_FALSE(store->runs().lastStatusBanner()->subtitle);
    ASSERT_TRUE(store->runs().lastStatusBanner()->filesLine);
    EXPECT_TRUE(shownBanner(store->runs().lastStatusBanner())
                    ->filesLine->startsWith(QStringLiteral("talk-clean-subtitled.mp4 · ")));
    EXPECT_EQ(toasts.size(), 2);
}

} // namespace VideoSubtitlesTabTestFile
