// The inspector's Captions and Export tabs over a real editor view whose
// transcription and export are held by the test: what each tab shows while the
// work runs, the pickers' writes, find and replace, and the cue list's fields.
#include "framework/jobs/JobEngineFixture.h"
#include "screenshot/capture/WallpaperLibrary.h"
#include "services/localization/LocalizationCenter.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "support/BackgroundPools.h"
#include "support/ReviewPictures.h"
#include "ui/controls/ControlsFixture.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/pages/LinearProgressBar.h"
#include "video/widgets/CaptionCueList.h"
#include "video/editor/InspectorCaptionsPage.h"
#include "video/editor/InspectorExportPage.h"
#include "video/editor/InspectorRows.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/editor/VideoStudioEditorView.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace InspectorCaptionsExportTestFile {

namespace {

using Tab = VideoEditSelection::InspectorTab;
using Format = VideoExportSettings::Format;
using Resolution = VideoExportSettings::Resolution;

// Each cue gets a fresh id, so a test that compares ids can tell an edited cue from one that was
// made anew.
CaptionCue cue(double start, double end, const QString& text) { return CaptionCue{QUuid::createUuid(), start, end, text}; }

// Work that runs until the test releases it or the editor stops it; the test
// reports progress through the callback the editor gave it.
struct HeldWork {
    // The flags are atomic because the worker thread and the test's thread both use them. This one
    // is raised last in hold(), so a test that has seen it may rely on everything the worker wrote
    // before.
    std::atomic<bool> entered = false;
    std::atomic<bool> released = false;
    // Whether the work ran on Qt's global pool. It has to be asked on the worker itself, as it is
    // about the current thread.
    std::atomic<bool> onQtsPool = false;
    // Guards the progress callback, which the worker stores and the test's thread calls.
    std::mutex lock;
    std::function<void(double)> progress;
    // The project the export was given, copied by the worker before it enters hold(). Read it once
    // entered is true.
    VideoEditProject exported{1.0};

    // Blocks the worker thread; true when it was stopped rather than released.
    bool hold(std::function<void(double)> report, std::stop_token stop)
    {
        {
            // The callback is stored before entered is raised, so a test that waited for entered
            // never calls an empty function.
            const std::scoped_lock held(lock);
            progress = std::move(report);
        }
        onQtsPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
        entered = true;
        // Looks every 2 ms for a release or a stop. If both have happened the stop wins, and the
        // caller gives back a cancelled error.
        while (!released && !stop.stop_requested())
            QThread::msleep(2);
        return stop.stop_requested();
    }
    // Runs the editor's callback on the calling thread with the lock held. Call it only after
    // entered is true.
    void report(double value)
    {
        const std::scoped_lock held(lock);
        progress(value);
    }
};

// The held work is declared before the editor and therefore outlives it; the services given to the
// editor reach both pieces through this fixture.
class CaptionsAndExport : public JobEngineFixture {
protected:
    ManualPurgeScheduler time;
    HeldWork transcription;
    HeldWork exporting;
    std::unique_ptr<VideoStudioEditorView> editor;

    void SetUp() override
    {
        JobEngineFixture::SetUp();
        startEngine();
        // No movie: the editor loads the placeholder duration and the default project.
        editor = std::make_unique<VideoStudioEditorView>(
            QUrl::fromLocalFile(home.path() + QStringLiteral("/missing.mov")), time);
        VideoEditActions::ActionServices s;
        s.jobEngine = engine.get();
        s.customOutputFolder = [] { return std::optional<QString>(); };
        // Stands in for the save dialog: it keeps the proposed file name but puts it in the
        // temporary home, so an export starts without a question.
        s.chooseSavePath = [this](QWidget*, const QString& proposed, ImageSaveDialog::FileType) {
            return std::optional<QString>(home.path() + QLatin1Char('/') + QFileInfo(proposed).fileName());
        };
        // A stopped transcription ends as cancelled; a released one hears a single cue from 0 to 1
        // s.
        s.transcribe = [this](const QString&, SubtitleLanguage, const WordTimestampTranscriber::Progress& progress,
                              std::stop_token stop) -> std::expected<QList<CaptionCue>, JobError> {
            if (transcription.hold(progress, stop))
                return std::unexpected(JobError::cancelled());
            return QList<CaptionCue>{cue(0, 1, QStringLiteral("heard"))};
        };
        s.exportVideo = [this](const QString&, const std::optional<QString>&, const std::optional<RecordingMetadata>&,
                               const VideoEditProject& project, const QString&, const EditExportProgress& progress,
                               std::stop_token stop) -> std::expected<void, JobError> {
            // Copied before the work blocks, so a test can change the project during the export
            // and compare the two.
            exporting.exported = project;
            if (exporting.hold(progress, stop))
                return std::unexpected(JobError::cancelled());
            return {};
        };
        editor->actions().setActionServices(std::move(s));
        ASSERT_TRUE(waitUntil([&] { return editor->document().isLoaded(); }, 20000));
        editor->inspector().resize(StudioInspectorPane::paneWidth, 900);
    }

    // The order is needed. Both pieces are released first, or the wait for the pools would not end
    // while one is held. The editor goes next, and the engine last, because the editor's actions
    // hold a plain pointer to it.
    void TearDown() override
    {
        transcription.released = true;
        exporting.released = true;
        waitForBackgroundPools();
        editor.reset();
        JobEngineFixture::TearDown();
    }

    void edit(const std::function<void(VideoEditProject&)>& change)
    {
        VideoEditProject project = editor->document().project();
        change(project);
        editor->document().setProject(project);
    }
    StudioInspectorPane& pane() const { return editor->inspector(); }
    // Looked up at each call, since a tab change or an edit can replace the controls. Those the
    // page does not have are null.
    InspectorExportPage::Controls exportTab() const { return InspectorExportPage::controls(pane()); }
    InspectorCaptionsPage::Controls captionsTab() const { return InspectorCaptionsPage::controls(pane()); }
    // Shown, as far as the page goes: the pane itself is not on screen.
    bool shown(const QWidget* widget) const { return widget && widget->isVisibleTo(pane().page()); }
    // A progress report from the work, once it has landed on the GUI thread.
    void report(HeldWork& work, double value, const std::function<double()>& landed)
    {
        // The report is passed on through the event loop, so its arrival is waited for. Exact
        // comparison works because the value is stored as given: -0.5 arrives as -0.5, although
        // the bar draws it differently.
        work.report(value);
        EXPECT_TRUE(waitUntil([&] { return landed() == value; })) << value;
    }
};

} // namespace

// The picker's indexes 1 and 2 are MOV and GIF. Going from MP4 to GIF to MOV must change the
// format alone and bring both hidden rows back with 720p and 30 fps.
TEST_F(CaptionsAndExport, GIFHidesResolutionAndFrameRateAndKeepsTheirStoredValues)
{
    edit([](VideoEditProject& p) { p.exportSettings = {Format::mp4, Resolution::p720, 30}; });
    editor->selection().setInspectorTab(Tab::exportTab);
    const QString note =
        QStringLiteral("Animated GIF exports up to 480p (720×480) @ 15 fps with auto-zoom, backgrounds & captions.");
    ASSERT_TRUE(exportTab().format);
    EXPECT_EQ(exportTab().format->currentText(), QStringLiteral("MP4 (H.264)"));
    EXPECT_TRUE(shown(exportTab().resolutionRow) && shown(exportTab().frameRateRow));
    EXPECT_FALSE(shown(exportTab().gifNote));

    editor->resize(1180, 760);
    editor->show();
    QCoreApplication::processEvents();
    // Gives the top of the Export button within the page, after pending layouts have run; -1 means
    // there is no button. The position is relative to the page, so scrolling does not affect it.
    const auto exportTop = [&] {
        QCoreApplication::processEvents();
        const QWidget* button = pane().page()->findChild<QWidget*>(QStringLiteral("exportButton"));
        return button ? button->mapTo(pane().page(), QPoint()).y() : -1;
    };
    const int topForVideo = exportTop();
    exportTab().format->setCurrentIndex(2);
    EXPECT_EQ(editor->document().project().exportSettings, (VideoExportSettings{Format::gif, Resolution::p720, 30}));
    // The same top before and after means that the GIF note takes up just the height that the two
    // hidden rows give up.
    EXPECT_EQ(exportTop(), topForVideo) << "choosing GIF moved the Export button";
    EXPECT_FALSE(shown(exportTab().resolutionRow) || shown(exportTab().frameRateRow));
    EXPECT_TRUE(shown(exportTab().gifNote));
    EXPECT_EQ(exportTab().gifNote->text(), note);

    exportTab().format->setCurrentIndex(1);
    EXPECT_EQ(editor->document().project().exportSettings, (VideoExportSettings{Format::mov, Resolution::p720, 30}));
    EXPECT_TRUE(shown(exportTab().resolutionRow) && shown(exportTab().frameRateRow));
    EXPECT_FALSE(shown(exportTab().gifNote));
    EXPECT_EQ(exportTab().resolution->currentText(), QStringLiteral("720p"));
    EXPECT_EQ(exportTab().frameRate->currentText(), QStringLiteral("30 fps"));
}

// The picker has no entry for 24 fps, so it must show no choice at all; picking the nearest entry
// would quietly rewrite the stored rate.
TEST_F(CaptionsAndExport, AStoredFrameRateOtherThan30Or60SelectsNothingUntilOneIsChosen)
{
    edit([](VideoEditProject& p) { p.exportSettings.fps = 24; });
    // Created after the edit and before the tab is chosen, so it counts just the writes caused by
    // building the page.
    QSignalSpy changes(&editor->document(), &VideoEditDocument::projectChanged);
    editor->selection().setInspectorTab(Tab::exportTab);
    ASSERT_TRUE(exportTab().frameRate);
    EXPECT_EQ(exportTab().frameRate->currentIndex(), -1);
    EXPECT_EQ(changes.count(), 0) << "showing the picker wrote the project";
    EXPECT_EQ(editor->document().project().exportSettings.fps, 24);

    exportTab().frameRate->setCurrentIndex(1);
    EXPECT_EQ(editor->document().project().exportSettings.fps, 60);
    exportTab().frameRate->setCurrentIndex(0);
    EXPECT_EQ(editor->document().project().exportSettings.fps, 30);
    EXPECT_EQ(exportTab().frameRate->currentText(), QStringLiteral("30 fps"));
}

TEST_F(CaptionsAndExport, WhileExportingTheTabShowsTruncatedProgressAndCancelStopsIt)
{
    editor->selection().setInspectorTab(Tab::exportTab);
    // The same button is kept through the whole test: the export changes its text and state and
    // does not replace it.
    StudioButton* button = exportTab().exportButton;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Export Studio Video…"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(shown(exportTab().progress) || shown(exportTab().progressLine));
    EXPECT_TRUE(button->primaryStyle() && button->primaryStyle()->fullWidth);

    button->click();
    ASSERT_TRUE(editor->actions().isExporting());
    // The click alone sets the exporting state; the worker starts a little later. Progress can be
    // reported only after it has entered.
    ASSERT_TRUE(waitUntil([&] { return exporting.entered.load(); }));
    EXPECT_TRUE(shown(exportTab().progress) && shown(exportTab().progressLine));
    EXPECT_EQ(exportTab().progressText->text(), QStringLiteral("Exporting… 0%"));
    EXPECT_EQ(button->text(), QStringLiteral("Exporting…"));
    EXPECT_FALSE(button->isEnabled());
    for (QComboBox* picker : {exportTab().format, exportTab().resolution, exportTab().frameRate})
        EXPECT_TRUE(picker->isEnabled());

    // Percentages are cut off, not rounded: 0.456 is 45.6 and reads 45%, and 0.999 reads 99%, so
    // 100% appears only when the work says 1.0. The bar itself takes the uncut value.
    const std::pair<double, const char*> steps[] = {
        {0.456, "Exporting… 45%"}, {0.999, "Exporting… 99%"}, {1.0, "Exporting… 100%"}};
    for (const auto& [value, line] : steps) {
        report(exporting, value, [&] { return editor->actions().exportProgress(); });
        EXPECT_EQ(exportTab().progressText->text(), QString::fromUtf8(line));
        EXPECT_DOUBLE_EQ(exportTab().progress->value(), value);
    }

    // The running export keeps the copy it started with.
    exportTab().format->setCurrentIndex(2);
    EXPECT_EQ(editor->document().project().exportSettings.format, Format::gif);
    EXPECT_EQ(exporting.exported.exportSettings.format, Format::mp4);

    // Nothing is waited for after this click: the tab has to be idle again at once, whether or not
    // the worker has noticed the stop.
    exportTab().cancel->click();
    EXPECT_FALSE(editor->actions().isExporting());
    EXPECT_EQ(editor->document().statusText(), QStringLiteral("Export cancelled."));
    EXPECT_FALSE(shown(exportTab().progress) || shown(exportTab().progressLine));
    EXPECT_EQ(button->text(), QStringLiteral("Export Studio Video…"));
    EXPECT_TRUE(button->isEnabled());
}

// Before the first report the bar stands at 0.04. Reports below 0.02 are then drawn as 0.02, so
// the bar keeps a visible start.
TEST_F(CaptionsAndExport, WhileTranscribingTheBarNeverShowsEmptyAndTheLanguageIsLocked)
{
    editor->selection().setInspectorTab(Tab::captions);
    ASSERT_TRUE(captionsTab().transcribe);
    EXPECT_EQ(captionsTab().transcribe->text(), QStringLiteral("Transcribe Audio (On-Device)"));
    EXPECT_FALSE(shown(captionsTab().progressRow));
    captionsTab().language->setCurrentIndex(2);
    EXPECT_EQ(editor->actions().captionLanguage(), SubtitleLanguage::english);

    captionsTab().transcribe->click();
    ASSERT_TRUE(editor->actions().isTranscribing());
    EXPECT_TRUE(shown(captionsTab().progressRow));
    EXPECT_DOUBLE_EQ(captionsTab().progress->value(), 0.04);
    EXPECT_FALSE(captionsTab().languageRow->isEnabled());
    EXPECT_FALSE(captionsTab().transcribe->isEnabled());
    EXPECT_EQ(captionsTab().transcribe->text(), QStringLiteral("Transcribing…"));

    ASSERT_TRUE(waitUntil([&] { return transcription.entered.load(); }));
    // Pairs of reported and drawn progress: 0.0 and -0.5 are both raised to 0.02, while 0.6 is
    // above the floor and is drawn as it is.
    for (const auto& [reported, drawn] : {std::pair{0.0, 0.02}, std::pair{-0.5, 0.02}, std::pair{0.6, 0.6}}) {
        report(transcription, reported, [&] { return editor->actions().transcribeProgress(); });
        EXPECT_DOUBLE_EQ(captionsTab().progress->value(), drawn) << reported;
    }

    captionsTab().cancel->click();
    EXPECT_FALSE(editor->actions().isTranscribing());
    EXPECT_FALSE(shown(captionsTab().progressRow));
    EXPECT_TRUE(captionsTab().languageRow->isEnabled());
    EXPECT_TRUE(captionsTab().transcribe->isEnabled());
    EXPECT_EQ(captionsTab().language->currentText(), QStringLiteral("English"));
}

// These controls are created with the first cue, so without cues they are null and not merely
// hidden.
TEST_F(CaptionsAndExport, WithoutCuesTheTabHasNoFindRowSaveButtonsOrList)
{
    editor->selection().setInspectorTab(Tab::captions);
    ASSERT_TRUE(captionsTab().burnIn);
    EXPECT_FALSE(captionsTab().find || captionsTab().replace || captionsTab().fixAll);
    EXPECT_FALSE(captionsTab().saveSRT || captionsTab().saveVTT || captionsTab().cues);

    edit([](VideoEditProject& p) { p.captions = {cue(1, 2, QStringLiteral("first"))}; });
    EXPECT_TRUE(captionsTab().find && captionsTab().replace && captionsTab().fixAll);
    EXPECT_TRUE(captionsTab().saveSRT && captionsTab().saveVTT && captionsTab().cues);

    // The style rows write the caption style.
    captionsTab().burnIn->setOn(false);
    EXPECT_FALSE(editor->document().project().captionStyle.burnIn);
    EXPECT_EQ(captionsTab().fontSize->readoutLabel()->text(), QStringLiteral("28pt"));
    EXPECT_EQ(captionsTab().background->readoutLabel()->text(), QStringLiteral("72%"));
}

// Each case gets its own cues and goes through the find and replace fields and the button. Apart
// from the text, a cue must come out unchanged: same id, start and end.
TEST_F(CaptionsAndExport, FixAllReplacesLiterallyIgnoringCaseInOneWrite)
{
    struct Case {
        const char* name;
        QString find;
        QString replacement;
        QStringList before;
        // When false the button must be disabled, the click is skipped and the after list stays
        // empty.
        bool enabled;
        QStringList after;
    };
    // Removing "um" from "um, so Um we UM" leaves ", so  we " with both inner spaces, as nothing
    // is tidied up. With its spaces, " word " fits neither "words," nor "sword.". Read as a
    // pattern, "a.c" would also match "abc", which has to stay.
    const QList<Case> cases = {
        {"only spaces", QStringLiteral("   "), QStringLiteral("x"), {QStringLiteral("a b")}, false, {}},
        {"um in any case, also inside words", QStringLiteral("um"), QString(),
         {QStringLiteral("um, so Um we UM"), QStringLiteral("Drum album")}, true,
         {QStringLiteral(", so  we "), QStringLiteral("Dr alb")}},
        {"a word with its spaces", QStringLiteral(" word "), QStringLiteral("-"),
         {QStringLiteral("a word here, words, sword. A WORD again")}, true,
         {QStringLiteral("a-here, words, sword. A-again")}},
        {"taken literally, not as a pattern", QStringLiteral("a.c"), QStringLiteral("X"),
         {QStringLiteral("abc A.C")}, true, {QStringLiteral("abc X")}},
    };
    editor->selection().setInspectorTab(Tab::captions);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<CaptionCue> cues;
        for (qsizetype i = 0; i < c.before.size(); ++i)
            cues.append(cue(2.0 * double(i), 2.0 * double(i) + 1.5, c.before[i]));
        edit([&](VideoEditProject& p) { p.captions = cues; });
        ASSERT_TRUE(captionsTab().find);
        captionsTab().find->setText(c.find);
        captionsTab().replace->setText(c.replacement);
        EXPECT_EQ(captionsTab().fixAll->isEnabled(), c.enabled);
        if (!c.enabled)
            continue;
        // Created after the cues are set, so it sees the button's work alone. Two changed cues
        // must still make one write.
        QSignalSpy changes(&editor->document(), &VideoEditDocument::projectChanged);
        captionsTab().fixAll->click();
        EXPECT_EQ(changes.count(), 1);
        const QList<CaptionCue>& fixed = editor->document().project().captions;
        ASSERT_EQ(fixed.size(), cues.size());
        for (qsizetype i = 0; i < fixed.size(); ++i) {
            EXPECT_EQ(fixed[i].text, c.after[i]);
            EXPECT_EQ(fixed[i].id, cues[i].id);
            EXPECT_EQ(fixed[i].start, cues[i].start);
            EXPECT_EQ(fixed[i].end, cues[i].end);
        }
        EXPECT_EQ(captionsTab().find->text(), c.find) << "the find field keeps its text";
        // The words live in the editor's selection and not just in the fields, which is why they
        // survive the change of tab below.
        EXPECT_EQ(editor->selection().findWord(), c.find);
        EXPECT_EQ(editor->selection().replaceWord(), c.replacement);
    }

    // The fields are the editor's: another tab and back shows them again.
    editor->selection().setInspectorTab(Tab::exportTab);
    editor->selection().setInspectorTab(Tab::captions);
    EXPECT_EQ(captionsTab().find->text(), QStringLiteral("a.c"));
    EXPECT_EQ(captionsTab().replace->text(), QStringLiteral("X"));
}

// Typing writes the project at each key, and the project's change comes back to the list. The test
// checks that this round trip leaves the open field, its text and its cursor in place.
TEST_F(CaptionsAndExport, TheCueListShowsSourceTimesAndEachKeystrokeEditsItsCue)
{
    const QList<CaptionCue> cues = {cue(2.0, 4.0, QStringLiteral("Line one")), cue(12.0, 14.4, QStringLiteral("Line two")),
                                    cue(20.0, 21.06, QStringLiteral("Line three"))};
    // The trim and speed are there to be ignored. On the trimmed, sped-up timeline 12.0 s would be
    // (12 - 3) / 2 = 4.5 s, but the list must go on saying 12.0s.
    edit([&](VideoEditProject& p) {
        p.captions = cues;
        p.trimStart = 3;
        p.playbackSpeed = 2;
    });
    editor->selection().setInspectorTab(Tab::captions);
    CaptionCueListView* list = captionsTab().cues;
    ASSERT_TRUE(list);
    const CaptionCueListModel& model = *list->cueModel();
    ASSERT_EQ(model.rowCount(), 3);
    const auto span = [&](int row) { return model.index(row).data(CaptionCueListModel::timeSpanRole).toString(); };
    EXPECT_EQ(span(1), QStringLiteral("12.0s – 14.4s"));
    // Times are rounded to one decimal: 21.06 becomes 21.1.
    EXPECT_EQ(span(2), QStringLiteral("20.0s – 21.1s"));

    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    list->edit(model.index(1));
    auto* field = qobject_cast<QLineEdit*>(list->fieldEditor(1));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("Line two"));
    field->setFocus();
    // Puts the cursor at the end and drops any selection; typing over selected text would replace
    // it.
    field->end(false);
    QSignalSpy changes(&editor->document(), &VideoEditDocument::projectChanged);
    QStringList seen;
    QObject::connect(&editor->document(), &VideoEditDocument::projectChanged, editor.get(),
                     [&] { seen << editor->document().project().captions[1].text; });
    QTest::keyClicks(field, QStringLiteral("!?"));
    QTest::keyClick(field, Qt::Key_Backspace);
    // Three keys give three writes, each with the text as it stood after that key; the backspace
    // counts like the others.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Line two!"), QStringLiteral("Line two!?"), QStringLiteral("Line two!")}));
    EXPECT_EQ(field->text(), QStringLiteral("Line two!"));
    // "Line two!" has nine characters, so 9 is the end of the text, where the last key left the
    // cursor.
    EXPECT_EQ(field->cursorPosition(), 9) << "the project's answer moved the cursor";
    EXPECT_EQ(list->fieldEditor(1), field) << "the field was rebuilt while typing";
    EXPECT_EQ(editor->document().project().captions[0], cues[0]);
    EXPECT_EQ(editor->document().project().captions[2], cues[2]);
    EXPECT_EQ(editor->document().project().captions[1].id, cues[1].id);
}

// Moving from field to field with Tab opens each next cue's field in view: the
// list itself never scrolls, so the inspector's scroll area has to follow.
TEST_F(CaptionsAndExport, TabbingToACueOutOfViewScrollsItIntoTheInspector)
{
    // Forty cues cannot fit in the 600-pixel window below, so reaching the later ones needs
    // scrolling.
    QList<CaptionCue> cues;
    for (int i = 0; i < 40; ++i)
        cues.append(cue(2.0 * i, 2.0 * i + 1.5, QStringLiteral("Line %1").arg(i + 1)));
    edit([&](VideoEditProject& p) { p.captions = cues; });
    editor->selection().setInspectorTab(Tab::captions);
    editor->resize(1100, 600);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    CaptionCueListView* list = captionsTab().cues;
    ASSERT_TRUE(list);
    QScrollArea* area = pane().scrollArea();
    ASSERT_EQ(area->verticalScrollBar()->value(), 0);

    list->edit(list->cueModel()->index(0));
    // Before each Tab the focus must be in the field of the row before, which shows that no row
    // was skipped. After the last round the field of row 30 is open.
    for (int row = 1; row <= 30; ++row) {
        QWidget* field = QApplication::focusWidget();
        ASSERT_TRUE(field && list->fieldEditor(row - 1) == field) << row;
        QTest::keyClick(field, Qt::Key_Tab);
    }
    QWidget* field = list->fieldEditor(30);
    ASSERT_TRUE(field);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    // The field's rectangle in the viewport's coordinates. It must lie wholly inside, so a field
    // cut off at the edge fails.
    const QRect shown(field->mapTo(area->viewport(), QPoint(0, 0)), field->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown)) << "field at " << shown.y() << ", view "
                                                          << area->viewport()->height() << " high";
}

// Qt's image conversion and smooth scaling hand slices of their work to Qt's
// global pool and wait for them on the calling thread, here the GUI thread.
// With that pool as small as a two-core machine has it, a transcription and an
// export running must leave it free, or the window freezes until one ends.
TEST_F(CaptionsAndExport, TwoLongJobsLeaveQtsPoolToTheWindowsImageWork)
{
    QThreadPool& qtPool = *QThreadPool::globalInstance();
    const int threads = qtPool.maxThreadCount();
    // Two threads, so that two held jobs on this pool would take up the whole of it.
    qtPool.setMaxThreadCount(2);
    // The pool belongs to the process and later tests use it, so its size is put back even when an
    // assertion ends this test early.
    const auto restore = qScopeGuard([&] { qtPool.setMaxThreadCount(threads); });
    editor->actions().onTranscribe();
    editor->actions().onExportVideo();
    ASSERT_TRUE(waitUntil([&] { return transcription.entered && exporting.entered; }));
    // Said at once, rather than by the conversions below never returning.
    ASSERT_FALSE(transcription.onQtsPool);
    ASSERT_FALSE(exporting.onQtsPool);

    QImage large(4000, 3000, QImage::Format_ARGB32);
    large.fill(QColor(20, 120, 200, 128));
    const QImage converted = large.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage scaled = large.scaled(1000, 750, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The far corner is the last pixel to be converted. Premultiplied with alpha 128, the colours
    // become 20 × 128 / 255 = 10, 120 × 128 / 255 = 60 and 200 × 128 / 255 = 100.
    EXPECT_EQ(converted.pixel(3999, 2999), qRgba(10, 60, 100, 128));
    EXPECT_EQ(scaled.size(), QSize(1000, 750));
    const QRgb corner = scaled.pixel(999, 749);
    EXPECT_EQ(qAlpha(corner), 128);
    // One step of tolerance for rounding while scaling.
    EXPECT_NEAR(qBlue(corner), 200, 1);
    // The export was still being held while the images were converted, so the pool was tested with
    // the job really running.
    EXPECT_TRUE(editor->actions().isExporting());
}

// Both tabs at work, in light and dark, for a person to look at
// (<build dir>/review/video/inspector-<tab>-<scheme>.png); the bars are drawn in the tab's colour.
TEST_F(CaptionsAndExport, ReviewPicturesOfBothTabsAtWork)
{
    ControlsFixture f;
    WallpaperLibrary library({home.path()});
    const ToolTheme theme = ToolTheme::recordScreen();
    // With cues present the Captions tab also draws its find row, save buttons and list.
    edit([](VideoEditProject& p) {
        p.captions = {cue(12.0, 14.4, QStringLiteral("Open the settings window")),
                      cue(14.6, 17.0, QStringLiteral("and choose the display you want to record.")),
                      cue(18.0, 19.5, QStringLiteral("Then press the red button."))};
    });
    editor->actions().onTranscribe();
    editor->actions().onExportVideo();
    ASSERT_TRUE(waitUntil([&] { return transcription.entered && exporting.entered; }));
    report(transcription, 0.35, [&] { return editor->actions().transcribeProgress(); });
    report(exporting, 0.456, [&] { return editor->actions().exportProgress(); });
    editor->selection().setFindWord(QStringLiteral("um"));

    // The language is the process's: put back however the test ends.
    const auto restore = qScopeGuard([before = LocalizationCenter::shared().language()] {
        LocalizationCenter::shared().setLanguage(before);
    });
    // Three looks times two tabs make six pictures. The Vietnamese ones end in "-vi", which keeps
    // them from overwriting the English ones in the same scheme.
    const std::pair<ColorScheme, AppLanguage> looks[] = {{ColorScheme::light, AppLanguage::english},
                                                         {ColorScheme::dark, AppLanguage::english},
                                                         {ColorScheme::light, AppLanguage::vietnamese}};
    for (const auto& [scheme, language] : looks) {
        f.setScheme(scheme);
        // The tabs look their texts up in the shared table.
        LocalizationCenter::shared().setLanguage(language);
        for (const auto& [tab, name] : {std::pair{Tab::captions, "captions"}, std::pair{Tab::exportTab, "export"}}) {
            editor->selection().setInspectorTab(tab);
            // A new pane for each picture, built after the scheme, language and tab are set, so
            // its texts and colours are those of that look. It shares the editor's parts and
            // therefore shows the same running work.
            StudioInspectorPane pane(editor->parts(), library, theme, f.theme);
            pane.resize(StudioInspectorPane::paneWidth, 760);
            pane.show();
            QApplication::processEvents();
            const QImage image = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QString file = QStringLiteral("inspector-%1-%2%3.png")
                                     .arg(QLatin1String(name), toString(scheme),
                                          language == AppLanguage::vietnamese ? QStringLiteral("-vi") : QString());
            // Nothing runs past the column: the page is as wide as the pane's view.
            EXPECT_LE(pane.page()->width(), pane.scrollArea()->viewport()->width()) << file.toStdString();
            ASSERT_TRUE(image.save(reviewFolder(QStringLiteral("video")) + QLatin1Char('/') + file));
            SCOPED_TRACE(file.toStdString());
            const LinearProgressBar* bar = tab == Tab::captions ? InspectorCaptionsPage::controls(pane).progress
                                                                : InspectorExportPage::controls(pane).progress;
            ASSERT_TRUE(bar && bar->isVisible());
            // A fifth of the way along, at half height. That lies in the filled part of both bars,
            // which stand at 35% and 45.6%.
            const QPoint filled = bar->mapTo(&pane, QPoint(bar->width() / 5, bar->height() / 2));
            // Compared with some tolerance, as the drawn colour need not equal the theme's
            // exactly.
            EXPECT_TRUE(near(image.pixelColor(filled), theme.primary, 24)) << rgb(image.pixelColor(filled));
        }
    }
}

} // namespace InspectorCaptionsExportTestFile
