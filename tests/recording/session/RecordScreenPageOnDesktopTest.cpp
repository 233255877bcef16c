// The Record Screen page on a real desktop, in its tool page: the source
// tiles and pickers over the real display, windows and area selection, the
// options at their launch values, a recording started, paused and stopped
// from the page, the devices box over a private sound server, and the ffmpeg
// Recorder driven from its control. Pictures of the page go to
// <build dir>/review/recording/ for a person to look at.
#include "navigation/ToolRegistry.h"
#include "capture/AreaSelectionWindow.h"
#include "recording/overlay/OtherApplication.h"
#include "recording/session/RecordScreenTool.h"
#include "recording/session/RecordScreenView.h"
#include "recording/session/RecordingLibraryCard.h"
#include "recording/session/RecordingLibrarySection.h"
#include "recording/session/RecordingPreviewCard.h"
#include "recording/session/RecordingOptionsSection.h"
#include "recording/session/RecordingSourcesSection.h"
#include "recording/session/RecordingStoreFixture.h"
#include "framework/movie/MovieFixtures.h"
#include "support/PrivatePulseServer.h"
#include "support/ReviewInEveryLook.h"
#include "support/X11Probe.h"
#include "ui/controls/StudioActionTile.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/CapsuleLabel.h"
#include "ui/pages/ToolPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>

#include <cmath>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RecordScreenPageOnDesktopTestFile {

using namespace desktop;

namespace {

using Phase = RecordingSessionStore::Phase;
using Option = RecordingOptionsSection::Option;

QString reviewFolder()
{
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/recording")).absolutePath();
    // Creates missing parent folders too and succeeds when the folder is already there, so any
    // test may run first.
    QDir().mkpath(folder);
    return folder;
}

QStringList items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// The base fixture supplies the store, theme, settings and folders; this class adds the page
// around them. The page's content refers to the store, so the page has to be destroyed before the
// store is.
class RecordScreenPageOnDesktop : public RecordingStoreFixture {
protected:
    X11Probe x11;
    // The installed tool keeps a bare pointer to the store. A test that replaces the store must
    // replace this registry as well.
    ToolRegistry tools;
    std::unique_ptr<ToolPage> page;
    // Borrowed from the page, which owns the content. It is valid only as long as that page lives.
    RecordScreenView* view = nullptr;
    QList<QUrl> openedFolders;

    void SetUp() override { ASSERT_TRUE(x11.connected()) << "run under scripts/with-display"; }
    void TearDown() override
    {
        // A test that failed midway may leave a recording running or just starting. Both kinds are
        // told to stop, and up to 20 seconds are given for the store to settle before the page
        // goes.
        if (store) {
            store->stopRecording();
            store->stopNativeHUDRecording();
            waitUntil([&] { return !store->state().isBusy() && !store->isStartUnderWay(); }, 20000);
        }
        page.reset();
        // keys() returns a list of its own, so closing an editor does not disturb the loop.
        for (const QUrl& url : editors.windows().keys())
            editors.close(url);
    }

    // The page in its tool frame, on screen, once its first device and source listing is in.
    RecordScreenView& showPage()
    {
        // A store already made by the test is kept. After a test has reset it, the next call
        // builds a new one, which reads the environment and settings as they are then.
        if (!store)
            makeStore();
        // Installs the tool once per registry. An emptied registry gets a tool that points to the
        // current store.
        if (tools.modules().isEmpty())
            tools.install(std::make_shared<RecordScreenTool>(store.get()));
        const StudioPageContext context{views.theme, views.l10n, jobEngine, tools, navigation.nav};
        RecordScreenView::Desktop pageDesktop;
        // Notes the folder the page asks for instead of opening a file manager on the test
        // desktop.
        pageDesktop.openFolder = [this](const QUrl& folder) { openedFolders.append(folder); };
        auto content = std::make_unique<RecordScreenView>(context, *store, desktopHider, pageDesktop);
        // The pointer is taken before the content is moved into the page, after which the
        // unique_ptr is empty.
        view = content.get();
        page = std::make_unique<ToolPage>(RecordScreenTool::staticManifest(), std::move(content), context);
        page->resize(1100, 900);
        showRecordScreenPage();
        page->show();
        // The listing arrives after the page is shown, so tests that read the display picker at
        // once depend on this wait.
        EXPECT_TRUE(waitUntil([&] { return !store->setup().displays().isEmpty(); }));
        return *view;
    }
    void closePage()
    {
        page.reset();
        // Cleared together with the page so that no later helper reads a deleted view.
        view = nullptr;
    }

    void shoot(const QString& name)
    {
        for (AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
            // The theme and the page's palette are set separately, and pending events are handled
            // before the grab so that the picture shows the new look. Afterwards the page is back
            // in the light look for the checks that follow.
            views.theme.setAppearance(appearance);
            page->setPalette(views.theme.themePalette());
            QCoreApplication::processEvents();
            const QImage image = page->grab().toImage();
            EXPECT_TRUE(image.save(reviewFolder() + QStringLiteral("/record-screen-%1-%2.png").arg(name, toString(appearance))));
        }
        views.theme.setAppearance(AppAppearance::light);
        page->setPalette(views.theme.themePalette());
    }

    RecordingSourcesSection& sources() const { return *view->sources(); }
    QCheckBox* option(Option which) const { return view->options()->checkbox(which); }
    // Selection overlays are top-level windows and not children of the page, so they are searched
    // for among the application's widgets.
    static bool overlayShown()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<AreaSelectionWindow*>(widget) && widget->isVisible())
                return true;
        }
        return false;
    }
    QStringList movies() const
    {
        // Sorted by name, and empty when the folder does not exist yet. A movie still being
        // written is counted too.
        return QDir(place.recordings()).entryList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name);
    }
};

} // namespace

TEST_F(RecordScreenPageOnDesktop, TheSourcesListTheDisplayAWindowAndADraggedArea)
{
    OtherApplication other;
    ASSERT_TRUE(other.bringToFront());
    showPage();

    const QList<StudioActionTile*>& tiles = sources().tiles();
    ASSERT_EQ(tiles.size(), 3);
    const QList<std::pair<QString, QString>> expected = {{QStringLiteral("Full Display"), QStringLiteral("Entire screen")},
                                                         {QStringLiteral("App Window"), QStringLiteral("Single app")},
                                                         {QStringLiteral("Custom Area"), QStringLiteral("Drag region")}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tiles[i]->title(), expected[i].first);
        EXPECT_EQ(tiles[i]->subtitle(), expected[i].second);
        EXPECT_EQ(tiles[i]->isActive(), i == 0);
    }
    // Qt gives the size in logical units while the picker names real pixels: 960 × 540 at a ratio
    // of 2 is listed as "Display 1 (1920×1080)".
    const QSize screen = QGuiApplication::primaryScreen()->size() * QGuiApplication::primaryScreen()->devicePixelRatio();
    // value(0) gives an empty string for an empty list, so a missing display fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(items(sources().displayPicker()).value(0),
              QStringLiteral("Display 1 (%1×%2)").arg(screen.width()).arg(screen.height()));
    EXPECT_TRUE(sources().displayPicker()->isVisible());
    EXPECT_EQ(view->startButton()->symbol(), QStringLiteral("record.circle.fill"));
    EXPECT_EQ(view->recordingsFolderButton()->symbol(), QStringLiteral("folder"));
    EXPECT_EQ(view->openVideoButton()->symbol(), QString());
    shoot(QStringLiteral("idle"));

    // The window source: another client's window listed by its label, the Resize menu with a selection.
    tiles[1]->click();
    EXPECT_EQ(store->setup().sourceKind(), RecordingSetup::SourceKind::window);
    EXPECT_TRUE(tiles[1]->isActive());
    EXPECT_FALSE(sources().displayPicker()->isVisible());
    const auto otherListed = [&] {
        return std::find_if(store->setup().windows().cbegin(), store->setup().windows().cend(),
                            [&](const WindowInfo& w) { return w.id == other.window(); });
    };
    // The window list is refreshed in the background, so the entry is searched for anew at each
    // use and no iterator is kept. The wait also makes it valid to read the label below.
    ASSERT_TRUE(waitUntil([&] { return otherListed() != store->setup().windows().cend(); }));
    EXPECT_TRUE(items(sources().windowPicker()).contains(otherListed()->label())) << items(sources().windowPicker()).join(u'|').toStdString();
    // The selection is set on the store and not through the combo box, which shows that the picker
    // follows the store.
    store->setup().setSelectedWindowID(other.window());
    EXPECT_EQ(sources().windowPicker()->currentText(), otherListed()->label());
    EXPECT_TRUE(sources().resizeMenu()->isVisible());
    EXPECT_EQ(sources().resizeMenu()->menu()->actions().first()->text(), QStringLiteral("16:9 (1280×720)"));
    EXPECT_EQ(sources().resizeMenu()->property("symbol").toString(), QStringLiteral("arrow.up.left.and.arrow.down.right"));
    EXPECT_FALSE(sources().resizeMenu()->icon().isNull());
    EXPECT_EQ(sources().pickOnScreenButton()->symbol(), QStringLiteral("macwindow.and.cursorarrow"));
    shoot(QStringLiteral("window"));

    // The area source: a dragged area, then a second selection ended by Escape.
    tiles[2]->click();
    sources().selectAreaButton()->click();
    ASSERT_TRUE(waitUntil(overlayShown));
    // Presses at (200, 150) and releases at (840, 510), which makes an area 640 wide and 360 high.
    // The stop halfway at (520, 330) gives the overlay a movement with the button held before the
    // final one.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("150"), QStringLiteral("mousedown"),
             QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("520"), QStringLiteral("330"),
             QStringLiteral("mousemove"), QStringLiteral("840"), QStringLiteral("510"), QStringLiteral("mouseup"),
             QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return store->setup().selectedArea().has_value(); }));
    EXPECT_EQ(tiles[2]->subtitle(), QStringLiteral("640×360"));
    EXPECT_TRUE(sources().areaCapsule()->isVisible());
    EXPECT_EQ(sources().areaCapsule()->text(), QStringLiteral("640 × 360 pt"));
    // The button is drawn as active while an area is chosen.
    EXPECT_TRUE(sources().selectAreaButton()->secondaryStyle()->isActive);

    sources().selectAreaButton()->click();
    ASSERT_TRUE(waitUntil(overlayShown));
    // Ending the second selection with Escape leaves no area at all; the 640 × 360 one dragged
    // before does not come back.
    ASSERT_TRUE(pressEscapeOnceGrabbed([&] { return !store->setup().selectedArea(); }));
    EXPECT_EQ(tiles[2]->subtitle(), QStringLiteral("Drag region"));
    EXPECT_FALSE(sources().areaCapsule()->isVisible());
    // The window chosen before is kept through the switches.
    EXPECT_EQ(store->setup().selectedWindowID(), other.window());
}

TEST_F(RecordScreenPageOnDesktop, OptionsStartAtTheirLaunchValuesAndOnlyTheDesktopIconsSettingIsKept)
{
    showPage();
    const auto chips = [&] {
        QList<bool> selected;
        for (StudioChipButton* chip : sources().countdownChips())
            selected.append(chip->isSelected());
        return selected;
    };
    // The last entry is left out of the shared check below, because its value differs between the
    // first launch and the restart.
    const QList<std::pair<Option, bool>> atLaunch = {
        {Option::systemAudio, true},    {Option::microphone, false},  {Option::cameraBubble, false},
        {Option::autoZoomClicks, true}, {Option::smoothCursor, true}, {Option::keycaps, true},
        {Option::hideDesktopIcons, false}};
    const auto expectLaunchValues = [&] {
        // The second of the three chips stands for 3 seconds and the first for no countdown, so
        // this line and the next must agree.
        EXPECT_EQ(chips(), (QList<bool>{false, true, false}));
        EXPECT_EQ(store->setup().options().countdownSeconds, 3);
        for (const auto& [which, on] : atLaunch) {
            if (which != Option::hideDesktopIcons) {
                EXPECT_EQ(option(which)->isChecked(), on) << option(which)->text().toStdString();
            }
        }
    };
    expectLaunchValues();
    EXPECT_EQ(sources().countdownChips()[0]->title(), QStringLiteral("Off"));
    EXPECT_FALSE(option(Option::hideDesktopIcons)->isChecked());

    // Values are moved away from their launch state first, since a restart could not otherwise
    // tell a reset option from a kept one. The countdown goes from 3 to 0 and two options go from
    // on to off.
    sources().countdownChips()[0]->click();
    EXPECT_EQ(store->setup().options().countdownSeconds, 0);
    EXPECT_EQ(chips(), (QList<bool>{true, false, false}));
    option(Option::systemAudio)->click();
    option(Option::autoZoomClicks)->click();
    EXPECT_FALSE(store->setup().options().includeSystemAudio);
    EXPECT_FALSE(store->setup().options().trackPointerForAutoZoom);
    option(Option::hideDesktopIcons)->click();
    EXPECT_TRUE(desktopHider.autoHideDuringRecording());

    // A restart: a new store and a hider reading the same settings.
    closePage();
    // Follows the page, which refers to the store, and comes before the new registry, as the old
    // tool points to this store and must not be used again.
    store.reset();
    tools = ToolRegistry();
    // Shares nothing with the first hider but the settings, so a value found here was really
    // written to them.
    DesktopIconHider restartedHider{settings};
    EXPECT_TRUE(restartedHider.autoHideDuringRecording());
    makeStore();
    const StudioPageContext context{views.theme, views.l10n, jobEngine, tools, navigation.nav};
    // Built without a tool page and never shown, so the checks on it read checked states and not
    // visibility.
    RecordScreenView restarted(context, *store, restartedHider);
    // Points the helpers at the local view, so option() and sources() read from it. It is cleared
    // again before the view goes out of scope.
    view = &restarted;
    expectLaunchValues();
    EXPECT_TRUE(option(Option::hideDesktopIcons)->isChecked());
    view = nullptr;
}

TEST_F(RecordScreenPageOnDesktop, ThePageStartsPausesAndStopsARecording)
{
    showPage();
    // Without a countdown the recording starts straight after the click. System audio, on at
    // launch, is switched off next so that the recording does not depend on a sound server.
    sources().countdownChips()[0]->click();
    option(Option::systemAudio)->click();
    ASSERT_TRUE(view->startButton()->isVisible());
    EXPECT_FALSE(view->pauseButton()->isVisible());

    view->startButton()->click();
    // A failed start shows up as a timeout here, and the status message then tells why.
    ASSERT_TRUE(waitUntil([&] { return store->state().phase() == Phase::recording; }, 20000))
        << store->state().statusMessage().value_or(QString()).toStdString();
    EXPECT_FALSE(view->startButton()->isVisible());
    ASSERT_TRUE(view->pauseButton()->isVisible());
    EXPECT_EQ(view->pauseButton()->text(), QStringLiteral("Pause"));
    EXPECT_EQ(view->stopButton()->text(), QStringLiteral("Stop Recording (0s)"));
    EXPECT_TRUE(view->stopButton()->isEnabled());
    EXPECT_FALSE(view->nativeHUDButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return store->state().elapsedSeconds() >= 1; }, 5000));
    // The seconds are read from the store and not fixed at 1, because more time may have passed by
    // the time the wait returns.
    EXPECT_EQ(view->stopButton()->text(), QStringLiteral("Stop Recording (%1s)").arg(store->state().elapsedSeconds()));
    shoot(QStringLiteral("recording"));

    // click() calls the handler directly, so the paused state and the new title are checked
    // without waiting.
    view->pauseButton()->click();
    EXPECT_TRUE(store->state().isPaused());
    EXPECT_EQ(view->pauseButton()->text(), QStringLiteral("Resume"));
    view->pauseButton()->click();
    EXPECT_EQ(view->pauseButton()->text(), QStringLiteral("Pause"));
    // The tiles still switch the source; the recording goes on.
    sources().tiles()[1]->click();
    // The tile changes the setup for the next recording, while the running one keeps its phase.
    EXPECT_EQ(store->setup().sourceKind(), RecordingSetup::SourceKind::window);
    EXPECT_EQ(store->state().phase(), Phase::recording);

    view->stopButton()->click();
    ASSERT_TRUE(waitUntil([&] { return store->state().phase() == Phase::idle; }, 20000));
    EXPECT_TRUE(view->startButton()->isVisible());
    EXPECT_TRUE(view->startButton()->isEnabled());
    EXPECT_FALSE(view->pauseButton()->isVisible());
    ASSERT_EQ(movies().size(), 1);
    // The message may come after the phase has turned idle, hence a wait of its own. The count is
    // 0 because the buttons were clicked from code, which sends no pointer click through the X
    // server.
    EXPECT_TRUE(waitUntil([&] {
        return view->statusLine()->isVisible()
               && view->statusLine()->text() == QStringLiteral("Saved %1 (0 clicks tracked).").arg(movies().first());
    })) << view->statusLine()->text().toStdString();
    // The library card may be missing until the new movie is listed, so it is tested for null on
    // each try.
    EXPECT_TRUE(waitUntil([&] {
        RecordingLibraryCard* library = view->library()->libraryCard();
        return library && library->rows().size() == 1;
    }));

    view->recordingsFolderButton()->click();
    EXPECT_EQ(openedFolders, QList<QUrl>{QUrl::fromLocalFile(place.recordings())});
}

TEST_F(RecordScreenPageOnDesktop, TheDevicesBoxShowsTheServersMicrophoneAndTheCameraChoices)
{
    {
        // One sink and one source. PulseAudio gives a sink a monitor source as well, and the
        // single microphone expected below means that monitor is not listed.
        PrivatePulseServer pulse({QStringLiteral("module-null-sink sink_name=speakers"),
                                  QStringLiteral("module-null-source source_name=microphone")});
        ASSERT_TRUE(pulse.running()) << "pulseaudio is needed";
        // Set before the page and its store are made, so that their first device listing asks this
        // server.
        qputenv("PULSE_SERVER", pulse.address());
        showPage();
        ASSERT_TRUE(waitUntil([&] { return !store->setup().microphones().isEmpty(); }));
        EXPECT_FALSE(view->options()->devicesBox()->isVisible());
        option(Option::microphone)->click();
        EXPECT_TRUE(view->options()->devicesBox()->isVisible());
        EXPECT_TRUE(view->options()->microphoneRow()->isVisible());
        // The server's one source, shown by its description.
        ASSERT_EQ(store->setup().microphones().size(), 1);
        EXPECT_EQ(store->setup().microphones().first().id, QStringLiteral("microphone"));
        EXPECT_FALSE(store->setup().microphones().first().name.isEmpty());
        EXPECT_EQ(items(view->options()->microphonePicker()), QStringList{store->setup().microphones().first().name});
        shoot(QStringLiteral("devices"));
        // Page, store and registry go while the server still runs, as it ends with this block. The
        // next showPage() then builds them anew against the other address.
        closePage();
        store.reset();
        tools = ToolRegistry();
        qunsetenv("PULSE_SERVER");
    }

    // No sound server: the microphone alone shows no box; the camera bubble without a camera shows its choices.
    qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + place.home.path() + QStringLiteral("/no-server")));
    showPage();
    option(Option::microphone)->click();
    // A single check could pass just because the listing had not come in yet, so the empty state
    // has to last for half a second.
    EXPECT_TRUE(holdsFor(500, [&] { return store->setup().microphones().isEmpty() && !view->options()->devicesBox()->isVisible(); }));
    option(Option::cameraBubble)->click();
    ASSERT_TRUE(store->setup().cameras().isEmpty()) << "this check needs a machine without a camera";
    EXPECT_TRUE(view->options()->devicesBox()->isVisible());
    // The microphone option is still on from above, but with no microphone to choose its row stays
    // hidden even though the box is now open for the camera.
    EXPECT_FALSE(view->options()->microphoneRow()->isVisible());
    // With no camera to choose from, the symbol is shown and the picker is not; corner and mirror
    // can still be set.
    EXPECT_TRUE(view->options()->cameraSymbol()->isVisible());
    EXPECT_FALSE(view->options()->cameraPicker()->isVisible());
    EXPECT_EQ(items(view->options()->cornerPicker()),
              (QStringList{QStringLiteral("Bottom Left"), QStringLiteral("Bottom Right"), QStringLiteral("Top Left"),
                           QStringLiteral("Top Right")}));
    EXPECT_TRUE(view->options()->mirrorCheckbox()->isVisible());
    EXPECT_EQ(view->options()->mirrorCheckbox()->text(), QStringLiteral("Mirror"));
    qunsetenv("PULSE_SERVER");
}

TEST_F(RecordScreenPageOnDesktop, TheFfmpegRecorderControlStartsAndStopsTheFallback)
{
    showPage();
    EXPECT_EQ(view->nativeHUDButton()->text(), QStringLiteral("Compatibility Recorder"));
    view->nativeHUDButton()->click();
    ASSERT_TRUE(waitUntil([&] { return store->state().isHUDRecording(); }));
    // The two recorders exclude each other: the page's own start is blocked, while the fallback's
    // control stays enabled because it now serves as the stop.
    EXPECT_FALSE(view->startButton()->isEnabled());
    EXPECT_TRUE(view->nativeHUDButton()->isEnabled());
    EXPECT_EQ(view->nativeHUDButton()->text(), QStringLiteral("Stop Compatibility Recorder"));
    // Long enough for ffmpeg to have grabbed frames; it holds small ones in its buffer until it finishes.
    ASSERT_TRUE(holdsFor(2500, [&] { return store->state().isHUDRecording(); }));
    // The file is in the folder while the recording still runs, so its presence alone does not
    // mean that it is complete.
    ASSERT_EQ(movies().size(), 1);

    view->nativeHUDButton()->click();
    // ffmpeg has to write out its buffer and close the file after being told to stop, which is why
    // this wait is longer than the default.
    ASSERT_TRUE(waitUntil([&] { return !store->state().isHUDRecording(); }, 15000));
    EXPECT_TRUE(view->startButton()->isEnabled());
    EXPECT_EQ(view->statusLine()->text(), QStringLiteral("Saved recording: %1").arg(movies().first()));
}

namespace {

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& colour)
{
    // Turns an sRGB channel from 0 to 1 into linear light, with a straight piece near black and a
    // power curve above it. 0 stays 0 and 1 stays 1.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so black gives 0 and white gives 1. Green counts most because the
    // eye is most sensitive to it.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour is always on top, so the order of the arguments does not matter. Equal
    // colours give 1, black on white gives 1.05 / 0.05 = 21, and the added 0.05 keeps the divisor
    // above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How well a button's title reads on its fill, as painted: the fill is the
// colour most of its middle row has, the title the pixel that stands out most.
double titleContrast(QWidget& button)
{
    // In this format a pixel reads as fully opaque, so equal colours have equal values and can be
    // counted together.
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int x = 0; x < image.width(); ++x)
        ++counts[image.pixel(x, image.height() / 2)];
    // Zero has no opaque alpha and so is not among the counted pixels. Its count is 0, and the
    // first colour met replaces it.
    QRgb fill = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(fill))
            fill = it.key();
    // 1 is the lowest ratio there is, and it stays the result when the title cannot be told from
    // the fill.
    double best = 1;
    // Keeps to the middle so that the border, rounded corners and page behind them do not count as
    // title. For a 100 × 40 image these are rows 10 to 29 and columns 20 to 79.
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = image.width() / 5; x < image.width() * 4 / 5; ++x)
            best = std::max(best, contrast(QColor(fill), QColor(image.pixel(x, y))));
    return best;
}

} // namespace

TEST_F(RecordScreenPageOnDesktop, ALibraryRowsEditReadsInBothLooksAndTheFallbackIsNamedForWhatItDoes)
{
    // The movie is put in place before the page is made, so that it is found without a recording
    // having to be run.
    ASSERT_TRUE(QDir().mkpath(place.recordings()));
    const QString movie = place.recordings() + QStringLiteral("/Recording-2026-01-31-140509.mov");
    MovieFixtures::make(movie, 1, 320, 240);
    ASSERT_TRUE(QFileInfo::exists(movie));
    showPage();
    ASSERT_TRUE(waitUntil([&] {
        RecordingLibraryCard* library = view->library()->libraryCard();
        return library && library->rows().size() == 1;
    }));
    // The previewed recording's row is tinted with the page's red. The rows are
    // made anew when the library changes, so the buttons are looked up each time.
    const auto edits = [&] {
        QList<StudioButton*> found;
        if (RecordingLibraryCard* card = view->library()->libraryCard())
            for (QWidget* row : card->rows())
                for (StudioButton* button : row->findChildren<StudioButton*>())
                    if (button->text() == QStringLiteral("Edit"))
                        found.append(button);
        return found;
    };
    for (AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        views.theme.setAppearance(appearance);
        page->setPalette(views.theme.themePalette());
        QCoreApplication::processEvents();
        // Without this the loop below would pass without checking anything when no button is
        // found.
        ASSERT_EQ(edits().size(), 1);
        // 3.0 is the ratio WCAG asks for large text and for the parts of controls.
        for (StudioButton* edit : edits())
            EXPECT_GE(titleContrast(*edit), 3.0) << toString(appearance).toStdString();
    }
    EXPECT_EQ(view->nativeHUDButton()->text(), QStringLiteral("Compatibility Recorder"));
    // Every section reads the page's language, not the shared one.
    const auto pageInItsLanguage = [&]() -> QWidget& {
        // The English title "Edit" is searched for, so one button is expected in English and none
        // in the other language. The comparisons below work alike: the text is the English one
        // exactly when the page is in English.
        const bool english = views.l10n.language() == AppLanguage::english;
        EXPECT_EQ(edits().size(), english ? 1 : 0);
        EXPECT_EQ(option(Option::systemAudio)->text() == QStringLiteral("System Audio"), english);
        const QString title = view->library()->libraryCard()->card()->title().value_or(QString());
        EXPECT_EQ(title.startsWith(QStringLiteral("Recordings Library")), english) << title.toStdString();
        // The rows of the other language are out of the list, not laid out beside the new ones until deleted.
        const QList<QWidget*> rows = view->library()->libraryCard()->rows();
        EXPECT_EQ(rows.size(), 1);
        auto* list = view->library()->libraryCard()->findChild<QScrollArea*>();
        EXPECT_NE(list, nullptr);
        // The expectations above do not end the function, so both values are tested again before
        // they are used.
        if (!rows.isEmpty() && list) {
            // Rows waiting for deletion would still count in the layout: one old row beside the
            // new one would give 2 instead of 1.
            EXPECT_EQ(rows.first()->parentWidget()->layout()->count(), rows.size());
            // The new row has its height in the scrolling list.
            EXPECT_GE(list->maximumHeight(), rows.first()->sizeHint().height());
        }
        return *page;
    };
    // The function is called for the pictures to be taken, so its checks run on the same page
    // state that is saved.
    const QStringList written = saveReviewInEveryLook(views.theme, views.l10n, QStringLiteral("first-use"),
                                                      QStringLiteral("record-screen-library"), pageInItsLanguage);
    EXPECT_EQ(written.size(), 4);
    closePage();
}

} // namespace RecordScreenPageOnDesktopTestFile
