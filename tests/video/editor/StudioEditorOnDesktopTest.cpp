// The Studio Editor on a real desktop: the window's size from the work area,
// its minimum size as the window manager sees it, its title, one window per
// recording, the transport running without a sound server, a trim handle
// dragged with the X server's own pointer reaching the recording's sidecar, and
// a gradient swatch clicked in the inspector reaching the sidecar and the preview.
#include "framework/movie/MovieFixtures.h"
#include "framework/movie/PreviewPlayer.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "support/X11Probe.h"
#include "video/editor/EditorOnDesktop.h"
#include "ui/controls/StyleSwatchButton.h"
#include "ui/player/PreviewFrameView.h"
#include "video/editor/PlayheadClock.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/editor/StudioTimelineView.h"
#include "video/editor/VideoStudioEditorView.h"
#include "video/editor/VideoStudioWindowController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioEditorOnDesktopTestFile {

namespace {

using EditorOnDesktop::sidecarOf;
using EditorOnDesktop::xdotoolServing;
// Runs a command line tool to its end and returns its standard output as text. The exit code and
// standard error are not looked at, so a tool that is not installed gives the same empty string as
// one that printed nothing. Callers therefore have to check the text itself.
QString editorProgramOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15000)) {
        // A tool that outlasts the limit is killed and then waited for, so the QProcess is not
        // destroyed with a running child. Its partial output is dropped.
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Collects the whole numbers in the order they appear, so "0, 27, 1920, 1053" gives {0, 27, 1920,
// 1053}. A decimal would be split in two: "1.5" gives 1 and 5.
QList<int> numbersIn(const QString& text)
{
    QList<int> numbers;
    const QRegularExpression number(QStringLiteral("-?\\d+"));
    for (auto it = number.globalMatch(text); it.hasNext();)
        numbers.append(it.next().captured().toInt());
    return numbers;
}



// The fill the recording's edit sidecar holds, as JSON; empty while there is none.
QJsonObject sidecarFill(const QString& recording)
{
    QFile file(VideoEditProject::sidecarPath(recording));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing key or text that does not parse yields an empty object at each step, so a poll
    // that reads too early just compares unequal and is tried again.
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("background")).toObject().value(
        QStringLiteral("fill")).toObject();
}

// Members are destroyed in reverse order, so the controller goes first, while the purge center and
// the theme it was given still exist. The temporary folder with the movies and sidecars outlives
// the controller too.
class StudioEditorOnDesktop : public ::testing::Test {
protected:
    ViewServices views;
    QTemporaryDir dir;
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};
    VideoStudioWindowController controller{purgeCenter, {nullptr, &views.theme}};

    // A fatal failure in SetUp keeps the test body from running, so without a display each test
    // fails with this hint instead of somewhere inside Qt or xdotool.
    void SetUp() override { ASSERT_TRUE(X11Probe().connected()) << "run under scripts/with-display"; }
};

TEST_F(StudioEditorOnDesktop, OpensOneWindowSizedToTheWorkArea)
{
    const QString title = QStringLiteral("Brimora Studio Editor — Demo.mov");
    const QUrl demo = QUrl::fromLocalFile(MovieFixtures::make(dir.filePath(QStringLiteral("Demo.mov")), 2, 320, 180));
    controller.open(demo);
    QWidget* window = controller.windows().value(demo);
    // The null check comes first because the map lookup gives null for a URL with no window. The X
    // tools below need the window to be on the display already.
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), title);

    // _NET_WORKAREA(CARDINAL) = x, y, width, height for each desktop; the first desktop's.
    const QList<int> area = numbersIn(editorProgramOutput(
        QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}).section(QLatin1Char('='), 1));
    // When the property is not set, xprop prints no equals sign, the section after it is empty and
    // so is the list. Stopping here keeps the indexing below in range.
    ASSERT_GE(area.size(), 4);
    // The expected sizes come from the controller's own sizing function, fed with the real work
    // area. The test thus checks that the X server and the window manager see those sizes, not the
    // formula behind them.
    const EditorWindowSizes sizes =
        VideoStudioWindowController::editorWindowSizes(QRectF(area[0], area[1], area[2], area[3]));
    const QString hex = QStringLiteral("0x") + QString::number(window->winId(), 16);
    const QString info = editorProgramOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex});
    // The line break in the pattern ends the number, so an expected 128 does not match a reported
    // 1280. xwininfo counts device pixels, so this agrees with Qt's sizes at a device pixel ratio
    // of 1.
    EXPECT_TRUE(info.contains(QStringLiteral("Width: %1\n").arg(sizes.content.width()))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Height: %1\n").arg(sizes.content.height()))) << info.toStdString();
    const QString hints = editorProgramOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), hex, QStringLiteral("WM_NORMAL_HINTS")});
    EXPECT_TRUE(hints.contains(QStringLiteral("program specified minimum size: %1 by %2")
                                   .arg(sizes.minimum.width())
                                   .arg(sizes.minimum.height())))
        << hints.toStdString();

    // Opening it again brings the same window forward; a second one would be
    // among this process's windows at once, and so on the display after a round trip.
    const auto shownWithTitle = [&] {
        // Qt's list also holds hidden top-level widgets, so visibility is checked along with the
        // title.
        const QWidgetList widgets = QApplication::topLevelWidgets();
        return std::count_if(widgets.begin(), widgets.end(),
                             [&](const QWidget* w) { return w->isVisible() && w->windowTitle() == title; });
    };
    controller.open(demo);
    EXPECT_EQ(controller.windows().value(demo), window);
    EXPECT_EQ(shownWithTitle(), 1);
    // Posted events go out first, then sync waits for the X server to handle the requests. xdotool
    // is a separate client and could otherwise search before a second window had reached the
    // server.
    QCoreApplication::sendPostedEvents();
    QGuiApplication::sync();
    // xdotool prints one window id per line. Skipping empty parts drops the piece after the last
    // line break, so a single match gives a list of one.
    const QStringList found = editorProgramOutput(QStringLiteral("xdotool"),
                                                  {QStringLiteral("search"), QStringLiteral("--name"), title})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(found.size(), 1) << found.join(QLatin1Char(' ')).toStdString();
}

TEST_F(StudioEditorOnDesktop, PlayingAdvancesTheTransportWithoutASoundServer)
{
    const QUrl demo = QUrl::fromLocalFile(MovieFixtures::make(dir.filePath(QStringLiteral("Demo.mov")), 4, 320, 180));
    controller.open(demo);
    QWidget* window = controller.windows().value(demo);
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    auto* editor = window->findChild<VideoStudioEditorView*>();
    ASSERT_TRUE(editor);
    // The transport label is read only after the player has loaded, since the check below expects
    // the movie's real four seconds in it.
    ASSERT_TRUE(waitUntil([&] { return editor->player().isLoaded(); }, 20000));
    const QString before = editor->transportLabel().text();
    EXPECT_TRUE(before.startsWith(QStringLiteral("00:00 / 00:04"))) << before.toStdString();
    editor->togglePlayback();
    // Two seconds is halfway through the movie, so reaching it takes a clock that keeps running,
    // not a single update after the toggle.
    EXPECT_TRUE(waitUntil([&] { return editor->transportLabel().text().startsWith(QStringLiteral("00:02")); }, 8000))
        << editor->transportLabel().text().toStdString();
}

TEST_F(StudioEditorOnDesktop, DraggingTheLeftTrimHandleSavesTheNewStart)
{
    const QString path = MovieFixtures::make(dir.filePath(QStringLiteral("Demo.mov")), 20, 320, 180);
    VideoEditProject edit(20);
    const auto zoom = [](double start, double end) { return ZoomSegment{QUuid::createUuid(), start, end, 1.8}; };
    edit.zoomSegments = {zoom(2, 5), zoom(11, 14)};
    VideoMaskSegment mask;
    mask.id = QUuid::createUuid();
    mask.start = 6;
    mask.end = 9;
    edit.masks = {mask};
    // The captions run from 1 to 3, 6 to 8 and 11 to 13 seconds.
    for (int i = 0; i < 3; ++i)
        edit.captions.append({QUuid::createUuid(), 1.0 + 5 * i, 3.0 + 5 * i, QStringLiteral("Line %1").arg(i + 1)});
    // The edit has to be on disk before the window opens, because the editor takes its project
    // from the sidecar. The block counts below confirm that it did.
    edit.save(path);

    const QUrl url = QUrl::fromLocalFile(path);
    controller.open(url);
    QWidget* window = controller.windows().value(url);
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    auto* editor = window->findChild<VideoStudioEditorView*>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(waitUntil([&] { return editor->document().isLoaded(); }, 20000));
    StudioTimelineView& timeline = editor->timeline();
    ASSERT_EQ(timeline.captionBlocks().size(), 3) << "the sidecar's edit is on the timeline";
    ASSERT_EQ(timeline.zoomBlocks().size(), 2);
    ASSERT_EQ(timeline.maskBlocks().size(), 1);
    ASSERT_TRUE(timeline.isVisible());

    // The handle's rectangle is in the track area's coordinates, while xdotool moves the pointer
    // in screen coordinates.
    const QPoint handle = timeline.trackArea().mapToGlobal(timeline.trimHandleRect(false).center().toPoint());
    // The track spans the movie's 20 seconds, so a quarter of its width is 5 seconds. On a track
    // 800 wide that is 200 pixels, and rounding to a whole pixel costs at most 0.0125 seconds,
    // well within the 0.1 allowed below.
    const int quarter = int(std::lround(timeline.trackWidth() / 4));
    const auto at = [&](int dx) { return QStringList{QString::number(handle.x() + dx), QString::number(handle.y())}; };
    QProcess xdotool;
    // One xdotool run makes the whole drag: press on the handle, stop at an eighth of the track,
    // go on to a quarter, release. The stop gives the timeline a move with the button held before
    // the final position, and the pauses leave it time to handle each part.
    xdotool.start(QStringLiteral("xdotool"),
                  QStringList{QStringLiteral("mousemove")} + at(0)
                      + QStringList{QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousedown"),
                                    QStringLiteral("1"), QStringLiteral("mousemove")}
                      + at(quarter / 2) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("mousemove")}
                      + at(quarter) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mouseup"),
                                                  QStringLiteral("1")});
    // The window being dragged lives in this process, so the test polls instead of blocking on
    // xdotool; the editor can then handle the pointer events while they arrive.
    ASSERT_TRUE(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 10000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();

    QElapsedTimer sinceRelease;
    sinceRelease.start();
    const auto trimmed = [&] {
        // The sidecar may not be readable at the moment of a poll, so the result is tested before
        // it is used.
        const auto saved = sidecarOf(path);
        return saved && std::abs(saved->trimStart - 5.0) <= 0.1;
    };
    // The -1 in the message stands for a sidecar that could not be read. Printing the editor's own
    // value next to it tells a drag that missed from a save that did not happen.
    EXPECT_TRUE(waitUntil(trimmed, 2000))
        << "sidecar trimStart: " << (sidecarOf(path) ? sidecarOf(path)->trimStart : -1)
        << ", editor: " << editor->document().project().trimStart;
    EXPECT_LE(sinceRelease.elapsed(), 2000 * testTimeScale());
    const auto saved = sidecarOf(path);
    ASSERT_TRUE(saved);
    // The comparison includes the ids made above, so captions that were recreated with equal times
    // would fail too.
    EXPECT_EQ(saved->captions, edit.captions) << "nothing else of the edit changed";
    EXPECT_EQ(saved->zoomSegments, edit.zoomSegments);
}

TEST_F(StudioEditorOnDesktop, ClickingTheMidnightSwatchSavesTheFillAndRedrawsThePreview)
{
    const QString path = MovieFixtures::make(dir.filePath(QStringLiteral("Demo.mov")), 2, 320, 180);
    const QUrl demo = QUrl::fromLocalFile(path);
    controller.open(demo);
    QWidget* window = controller.windows().value(demo);
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    auto* editor = window->findChild<VideoStudioEditorView*>();
    ASSERT_TRUE(editor);
    // Loading alone is not enough: the probe at the end of the test starts from the frame's
    // rectangle, which is empty until the preview has a frame to place.
    ASSERT_TRUE(waitUntil([&] { return editor->player().isLoaded() && !editor->preview().frameRect().isEmpty(); },
                          20000));
    const StyleSwatchButton* midnight = editor->inspector().backgroundControls().gradients.last();
    // The swatch is picked by position, so its name is checked before the click. A reordered list
    // then fails here and not with a puzzling colour later.
    ASSERT_EQ(midnight->accessibleName(), QStringLiteral("midnight"));
    // The window's geometry leaves out the window manager's frame, so its top-left corner plus the
    // position inside the window gives the screen point to click.
    const QPoint target = window->geometry().topLeft() + midnight->mapTo(window, midnight->rect().center());
    ASSERT_TRUE(xdotoolServing({QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y()),
                                QStringLiteral("click"), QStringLiteral("1")}));
    const QJsonObject expected{{QStringLiteral("gradient"), QJsonObject{{QStringLiteral("_0"), QStringLiteral("midnight")}}}};
    // The whole object is compared, so a leftover key from another kind of fill would fail as
    // well.
    EXPECT_TRUE(waitUntil([&] { return sidecarFill(path) == expected; }, 2000))
        << QJsonDocument(sidecarFill(path)).toJson().toStdString();

    // The rebuilt preview: the gradient's first colour just inside the frame's top-left corner.
    const QColor midnightA = QColor::fromRgbF(0.09f, 0.11f, 0.16f);
    // Declared outside the probe so that the failure message can name the last colour seen.
    QColor shown;
    // Reads the pixel from the screen, not from the widget, so it sees what was really drawn. The
    // expected colour is about 23, 28 and 41 in 8-bit channels, and each may be off by 6, so red
    // passes from 17 to 29.
    const auto probeShown = [&] {
        const QPoint probe = editor->preview().mapTo(window, editor->preview().frameRect().topLeft() + QPoint(12, 12));
        const QImage grab = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
        // The grabbed image is in device pixels. At a ratio of 2 the window point (100, 80) is the
        // pixel (200, 160).
        shown = grab.pixelColor(probe * grab.devicePixelRatio());
        return std::abs(shown.red() - midnightA.red()) <= 6 && std::abs(shown.green() - midnightA.green()) <= 6
            && std::abs(shown.blue() - midnightA.blue()) <= 6;
    };
    EXPECT_TRUE(waitUntil(probeShown, 20000)) << shown.name().toStdString();
}

} // namespace

} // namespace StudioEditorOnDesktopTestFile
