// The Studio Editor's inspector on a real desktop: a WAV chosen in the real
// file dialog (its path typed by xdotool) reaching the recording's edit sidecar
// and the music card, and the camera card's segmentation note after "AI Blur"
// is picked with the X server's own pointer and keyboard while the models'
// folder is empty.
#include "framework/movie/MovieFixtures.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "support/X11Probe.h"
#include "video/editor/EditorOnDesktop.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/StudioButton.h"
#include "video/editor/InspectorCameraAudioPages.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/editor/VideoStudioEditorView.h"
#include "video/editor/VideoStudioWindowController.h"
#include "video/engine/SelfieSegmentationModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace InspectorOnDesktopTestFile {

namespace {

using EditorOnDesktop::sidecarOf;
using EditorOnDesktop::xdotoolServing;
using Tab = VideoEditSelection::InspectorTab;

// Half a second of 8 kHz mono 16-bit silence.
bool writeWAV(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // 4000 samples of two bytes make a data chunk of 8000 bytes. The size and rate fields of the
    // header are worked out from these values, so the length or rate can be changed here alone.
    const quint32 samples = 4000, rate = 8000, bytes = samples * 2;
    QDataStream out(&file);
    // RIFF fields are little-endian, while QDataStream writes big-endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    // Raw writes put down just the four letters; streaming a C string with << would put a length
    // in front and shift the header.
    out.writeRawData("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's header make 36, so 8036 with the samples.
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    // Each cast fixes how many bytes the stream writes. The fields are chunk size 16, PCM, one
    // channel, 8000 samples a second, 16000 bytes a second, 2 bytes a frame and 16 bits a sample.
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    file.write(QByteArray(int(bytes), '\0'));
    return out.status() == QDataStream::Ok;
}



class InspectorOnDesktop : public ::testing::Test {
protected:
    ViewServices views;
    QTemporaryDir dir;
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};
    VideoStudioWindowController controller{purgeCenter, {nullptr, &views.theme}};
    QString movie;
    QWidget* window = nullptr;
    VideoStudioEditorView* editor = nullptr;

    void SetUp() override
    {
        // A failed assertion here ends SetUp, and gtest then skips the test body, so the tests can
        // use window and editor without null checks.
        ASSERT_TRUE(X11Probe().connected()) << "run under scripts/with-display";
        movie = MovieFixtures::make(dir.filePath(QStringLiteral("Demo.mov")), 2, 320, 180);
        const QUrl url = QUrl::fromLocalFile(movie);
        controller.open(url);
        window = controller.windows().value(url);
        ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
        editor = window->findChild<VideoStudioEditorView*>();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(waitUntil([&] { return editor->document().isLoaded(); }, 20000));
    }
    template <typename T>
    T* control(const char* name) const
    {
        // The search covers the page shown at the time of the call and gives null for an unknown
        // name or another type. Select the tab first, then look the control up.
        return editor->inspector().page()->findChild<T*>(QLatin1String(name));
    }
};

} // namespace

TEST_F(InspectorOnDesktop, AWavChosenInTheFileDialogIsStoredByItsPathAndNamedOnTheCard)
{
    const QString wav = dir.filePath(QStringLiteral("voice-over.wav"));
    ASSERT_TRUE(writeWAV(wav));
    editor->selection().setInspectorTab(Tab::audioSpeed);
    auto* choose = control<StudioButton>("music.choose");
    ASSERT_TRUE(choose);

    // The dialog runs its own loop: once it has the keyboard the path is typed,
    // and Return goes once the name field holds all of it.
    QTimer typist;
    // The timer keeps ticking while the dialog is open, so these flags make the path and the
    // Return go out once each.
    bool typed = false, confirmed = false;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // xdotool types into whatever holds the keyboard, so nothing is sent until the active
        // modal widget is a file dialog whose window is active.
        if (confirmed || !dialog || !dialog->isActiveWindow())
            return;
        if (!typed) {
            typed = true;
            // The call blocks until xdotool exits, so the dialog handles the keystrokes only after
            // this tick returns. The name field is therefore checked on a later tick.
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                          QStringLiteral("10"), wav});
            return;
        }
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!name || name->text() != wav)
            return;
        confirmed = true;
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    });
    typist.start(100);
    // The click is queued so that it runs from the event loop during the wait below. With the
    // button as context object, the call is dropped if the button is gone.
    QTimer::singleShot(0, choose, [choose] { choose->click(); });
    ASSERT_TRUE(waitUntil([&] { return editor->document().project().audioStyle.extraAudioPath.has_value(); }, 20000))
        << "typed " << typed << ", confirmed " << confirmed;
    typist.stop();
    EXPECT_EQ(editor->document().project().audioStyle.extraAudioPath, wav);

    // The file on disk is awaited apart from the document, as it may follow the edit later. The
    // check of saved comes first because there may be no sidecar to read yet.
    EXPECT_TRUE(waitUntil([&] {
        const auto saved = sidecarOf(movie);
        return saved && saved->audioStyle.extraAudioPath == wav;
    }, 5000));
    auto* name = control<LineLimitedLabel>("music.fileName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("voice-over.wav"));
    EXPECT_TRUE(name->isVisible());
}

TEST_F(InspectorOnDesktop, PickingAIBlurWithoutTheModelsShowsTheSegmentationNote)
{
    QTemporaryDir emptyModels;
    // The builder is replaced before the tab is selected, so the page gets this probe. It runs the
    // real installation check on an empty folder, which makes the result independent of the models
    // on the machine.
    editor->inspector().setPageBuilder(
        Tab::pointerCamera, InspectorCameraAudioPages::pointerCameraPage(
                                {[folder = emptyModels.path()] { return SelfieSegmentationModel::modelsInstalled(folder); },
                                 nullptr}));
    editor->selection().setInspectorTab(Tab::pointerCamera);
    auto* background = control<QComboBox>("camera.background");
    ASSERT_TRUE(background);
    // The single Down sent later counts from this entry; another starting value would land on a
    // different mode.
    ASSERT_EQ(background->currentText(), QStringLiteral("Normal"));
    // The note is already on the page and merely hidden, so the test watches its visibility, not
    // its existence.
    EXPECT_FALSE(control<QLabel>("camera.segmentationNote")->isVisible());
    // The click goes to a screen pixel, so the combo box has to be scrolled into view, and pending
    // events handled, before its position is taken.
    editor->inspector().scrollArea()->ensureWidgetVisible(background);
    QApplication::processEvents();

    // Open the picker with a click, then one step down and Return.
    const QPoint target = window->geometry().topLeft() + background->mapTo(window, background->rect().center());
    ASSERT_TRUE(xdotoolServing({QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y()),
                                QStringLiteral("click"), QStringLiteral("1")}));
    // Keys sent before the list is open would not reach it.
    ASSERT_TRUE(waitUntil([&] { return background->view()->isVisible(); }, 5000));
    ASSERT_TRUE(xdotoolServing({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}));
    ASSERT_TRUE(waitUntil(
        [&] {
            return editor->document().project().cameraStyle.backgroundMode == CameraOverlayStyle::BackgroundMode::blur;
        },
        5000));
    auto* note = control<QLabel>("camera.segmentationNote");
    EXPECT_TRUE(waitUntil([&] { return note->isVisible(); }, 5000));
    EXPECT_EQ(note->text(), QStringLiteral("The person segmentation model is not installed (scripts/install-models); "
                                           "the camera is shown without it."));
}

} // namespace InspectorOnDesktopTestFile
