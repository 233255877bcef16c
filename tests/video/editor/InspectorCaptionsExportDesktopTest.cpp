// The Captions and Export tabs of a shown Studio Editor on a real desktop, with
// the real transcriber, the real save dialog (confirmed with Return), the real
// export and a job engine whose output folder is set: the cues heard in English
// speech saved as SubRip, Vietnamese refused, and an animated GIF export.
#include "framework/jobs/JobEngineFixture.h"
#include "framework/movie/MovieFixtures.h"
#include "support/BackgroundPools.h"
#include "support/ServedProcess.h"
#include "support/ViewServices.h"
#include "support/X11Probe.h"
#include "ui/controls/StudioButton.h"
#include "ui/pages/LinearProgressBar.h"
#include "video/widgets/CaptionCueList.h"
#include "video/editor/InspectorCaptionsPage.h"
#include "video/editor/InspectorExportPage.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/editor/VideoStudioEditorView.h"
#include "video/editor/VideoStudioWindowController.h"
#include "video/engine/CaptionSubtitles.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QProcess>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace InspectorCaptionsExportDesktopTestFile {

namespace {

// Types Return into the save dialog once it has the keyboard, once.
class DialogTypist {
public:
    // Polls every 100 ms. The timer also fires inside the event loop of a modal dialog, so the
    // dialog is answered while the test's own code is still waiting for the click that opened it.
    // Create the typist before that click.
    DialogTypist()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // xdotool sends the key to whichever window has the X focus. A Return sent before the
            // dialog is active would land in another window and leave the dialog open.
            if (typed || !dialog || !dialog->isActiveWindow())
                return;
            // Set before the key is sent, so that later ticks do nothing even while the dialog is
            // still closing. A second Return could press a button in the editor.
            typed = true;
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        });
        timer_.start(100);
    }
    // Also printed when a wait fails, to tell a dialog that never came up from one that was
    // answered without effect.
    bool typed = false;

private:
    QTimer timer_;
};

// The controller is given the theme and the base fixture's purge center, so both are declared or
// built before it. The editor and window pointers are borrowed from the controller's windows and
// hold good only while that window is open.
class CaptionsAndExportOnDesktop : public JobEngineFixture {
protected:
    ViewServices views;
    VideoStudioWindowController controller{purgeCenter, {nullptr, &views.theme}};
    VideoStudioEditorView* editor = nullptr;
    QWidget* window = nullptr;

    QString outputFolder() const { return home.path() + QStringLiteral("/Rendered"); }

    // The base fixture and the engine come first, because the output folder is set on the engine;
    // the folder is made before the engine is told of it.
    void SetUp() override
    {
        JobEngineFixture::SetUp();
        ASSERT_TRUE(X11Probe().connected()) << "run under scripts/with-display";
        startEngine();
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        engine->setOutputFolder(QUrl::fromLocalFile(outputFolder()));
    }

    void TearDown() override
    {
        // Whatever still runs of the editor's work ends before the engine goes.
        for (const auto& open : controller.windows())
            if (open)
                open->close();
        waitForBackgroundPools();
    }

    // The editor shown for the recording, its actions recorded in this test's engine.
    void openEditor(const QString& recording)
    {
        const QUrl url = QUrl::fromLocalFile(recording);
        controller.open(url);
        window = controller.windows().value(url);
        // The window has to be exposed before the test goes on, since the clicks are made at real
        // screen positions.
        ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
        editor = window->findChild<VideoStudioEditorView*>();
        ASSERT_TRUE(editor);
        // Just the engine is filled in. The transcriber, save chooser and exporter keep the
        // defaults of the struct, and that is how these tests run the real ones.
        VideoEditActions::ActionServices services;
        services.jobEngine = engine.get();
        editor->actions().setActionServices(std::move(services));
        ASSERT_TRUE(waitUntil([&] { return editor->document().isLoaded(); }, 20000));
    }

    // A click of the X server's own pointer in the middle of the widget, once the
    // layouts a change set off have settled (each level posts the next).
    void click(QWidget* widget)
    {
        // Loops until the widget's middle has held still for two comparisons. If it is at (500,
        // 300) in the first three rounds, settled goes 0, 1, 2 and the loop ends in the third; a
        // move in between starts the count again. After 50 rounds it clicks at the last position
        // found.
        QPoint target;
        for (int settled = 0, round = 0; settled < 2 && round < 50; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            // Scrolling can move the widget, so it comes after the pending layouts and before the
            // position is read.
            editor->inspector().scrollArea()->ensureWidgetVisible(widget);
            const QPoint now = widget->mapToGlobal(widget->rect().center());
            settled = now == target ? settled + 1 : 0;
            target = now;
        }
        // The window being clicked belongs to this process, so events are served while xdotool
        // runs.
        runServing(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(target.x()),
                                               QString::number(target.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    // Looks the controls up at each call instead of keeping them, because the cue list and the
    // save buttons come and go with the captions. A control that is not on the page is null.
    InspectorCaptionsPage::Controls captionsTab() const { return InspectorCaptionsPage::controls(editor->inspector()); }
    InspectorExportPage::Controls exportTab() const { return InspectorExportPage::controls(editor->inspector()); }
};

} // namespace

// Runs one transcription that succeeds, saves its cues through the dialog, then asks for
// Vietnamese and expects the refusal to leave those cues alone.
TEST_F(CaptionsAndExportOnDesktop, EnglishSpeechBecomesCuesSavedAsSubRipAndVietnameseIsRefused)
{
    const QString movie = home.path() + QStringLiteral("/Talk.mp4");
    ASSERT_GT(MovieFixtures::makeSpeaking(movie,
                                          QStringLiteral("Open the settings window and choose the display you want "
                                                         "to record. Then press the red button to start the recording."),
                                          320, 180),
              2);
    openEditor(movie);
    editor->selection().setInspectorTab(VideoEditSelection::InspectorTab::captions);
    ASSERT_TRUE(captionsTab().language);
    captionsTab().language->setCurrentIndex(2);
    ASSERT_EQ(captionsTab().language->currentText(), QStringLiteral("English"));
    ASSERT_FALSE(captionsTab().cues);

    click(captionsTab().transcribe);
    // The start is waited for first. Waiting just for the end would succeed at once if the click
    // had not yet been handled.
    ASSERT_TRUE(waitUntil([&] { return editor->actions().isTranscribing(); }));
    ASSERT_TRUE(waitUntil([&] { return !editor->actions().isTranscribing(); }, 120000));
    ASSERT_FALSE(editor->document().project().captions.isEmpty())
        << editor->document().statusText().value_or(QString()).toStdString();
    // How many cues the recognizer makes of the speech is not fixed, so the expected text follows
    // the count: one gives "Generated 1 caption cue.", three give "Generated 3 caption cues."
    EXPECT_EQ(editor->document().statusText(),
              (editor->document().project().captions.size() == 1 ? QStringLiteral("Generated %1 caption cue.")
                                                                 : QStringLiteral("Generated %1 caption cues."))
                  .arg(editor->document().project().captions.size()));
    ASSERT_TRUE(captionsTab().cues);
    EXPECT_EQ(captionsTab().cues->cueModel()->cues(), editor->document().project().captions);

    // Trimmed and sped up: the file is on the output timeline.
    VideoEditProject edited = editor->document().project();
    edited.trimStart = 0.5;
    edited.playbackSpeed = 1.5;
    editor->document().setProject(edited);
    DialogTypist typist;
    click(captionsTab().saveSRT);
    const QString saved = outputFolder() + QStringLiteral("/Talk.srt");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(saved); }, 20000)) << "typed: " << typist.typed;
    EXPECT_TRUE(typist.typed);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const VideoEditProject& project = editor->document().project();
    // Compared with subtitleDocument() run on the project's own trim and speed. This checks that
    // saving passes those values on, 0.5 s and 1.5×, and not how SubRip itself is written.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              subtitleDocument(project.captions, SubtitleExportFormat::srt, project.trimStart, project.trimEnd,
                               project.playbackSpeed));
    EXPECT_EQ(editor->document().statusText(), QStringLiteral("Saved Talk.srt"));

    // Speech is English only here.
    captionsTab().language->setCurrentIndex(1);
    ASSERT_EQ(editor->actions().captionLanguage(), SubtitleLanguage::vietnamese);
    // A copy taken before the second attempt, so the comparison at the end has the earlier cues to
    // hold against the project.
    const QList<CaptionCue> heard = editor->document().project().captions;
    click(captionsTab().transcribe);
    // Waits for the end alone, because a refusal may come too quickly for a running state to be
    // seen. The status text below shows that the click was handled.
    ASSERT_TRUE(waitUntil([&] { return !editor->actions().isTranscribing(); }, 60000));
    EXPECT_EQ(editor->document().statusText(), QStringLiteral("No speech recognizer is available for Vietnamese."));
    EXPECT_EQ(editor->document().project().captions, heard);
}

// A listener notes what the window shows at the moment the export starts; looking after the wait
// could miss a state that lasts only briefly.
TEST_F(CaptionsAndExportOnDesktop, ExportingAGIFShowsProgressOnceTheDialogClosesAndRecordsOneJob)
{
    openEditor(MovieFixtures::make(home.path() + QStringLiteral("/Demo.mov"), 2, 320, 180));
    editor->selection().setInspectorTab(VideoEditSelection::InspectorTab::exportTab);
    ASSERT_TRUE(exportTab().format);
    exportTab().format->setCurrentIndex(2);
    ASSERT_EQ(editor->document().project().exportSettings.format, VideoExportSettings::Format::gif);

    // The first word of the export: the dialog has gone and the progress shows.
    std::optional<bool> progressShownAtStart;
    bool dialogGoneAtStart = false;
    QObject::connect(&editor->actions(), &VideoEditActions::exportingChanged, editor, [&] {
        // Notes the first change into the exporting state and ignores later ones, such as the end
        // of the export, which would overwrite the answer.
        if (progressShownAtStart || !editor->actions().isExporting())
            return;
        progressShownAtStart = exportTab().progress->isVisible() && exportTab().progressLine->isVisible();
        dialogGoneAtStart = QApplication::activeModalWidget() == nullptr;
    });
    DialogTypist typist;
    click(exportTab().exportButton);
    // Waits for the noted answer and not for isExporting(), so a short export that is already over
    // still counts as started.
    ASSERT_TRUE(waitUntil([&] { return progressShownAtStart.has_value(); }, 20000)) << "typed: " << typist.typed;
    EXPECT_TRUE(*progressShownAtStart);
    EXPECT_TRUE(dialogGoneAtStart);
    ASSERT_TRUE(waitUntil([&] { return !editor->actions().isExporting(); }, 120000));

    const QString name = QStringLiteral("Demo-studio.gif");
    EXPECT_EQ(editor->document().statusText(), QStringLiteral("Export complete: ") + name);
    // identify writes the format once for each frame, so an animated GIF gives several lines and
    // only the start is compared. The doubled backslash leaves the \n for identify to turn into a
    // line break.
    const QByteArray identified = runServing(
        QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m\\n"), outputFolder() + QLatin1Char('/') + name});
    EXPECT_TRUE(identified.startsWith("GIF\n")) << "identify read: " << identified.toStdString();
    EXPECT_FALSE(exportTab().progress->isVisible());

    const QString history = QString::fromUtf8(historyFile());
    // The name must occur exactly once: zero would mean that the export was not recorded, two that
    // it was recorded twice.
    EXPECT_EQ(history.count(QStringLiteral("Export Video — ") + name), 1) << history.toStdString();
}

} // namespace InspectorCaptionsExportDesktopTestFile
