// The Studio Editor windows: the size rule, one window per recording, the idle
// purge of the render caches and the appearance of every open window.
#include "screenshot/model/ScreenshotRenderer.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "video/editor/VideoStudioWindowController.h"
#include "video/engine/CompositeCache.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace VideoStudioWindowControllerTestFile {

namespace {

// Drives VideoStudioWindowController through opening and closing recordings and reads back what
// happened to its windows and to process-wide caches. The window tests share the EditorWindows
// fixture, whose hand-moved clock replaces real waiting, so a delayed purge can run only when a
// test calls advance. The purge tests fill the caches, close or open windows, move the clock and
// then look whether the caches are empty. The size rule is static and is checked on plain
// rectangles.
TEST(EditorWindowSizes, FollowTheVisibleFrameWithinTheirBounds)
{
    struct Row {
        QSizeF visible, content, minimum;
    };
    // The rows bear out a content size of the visible frame less 40 on both axes, held between 900
    // × 580 and 1180 × 760. For 1024 × 700 that gives 984 × 660; for 800 × 560 it would give 760 ×
    // 520, so the floor takes over.
    const Row rows[] = {
        {{1440, 875}, {1180, 760}, {960, 600}},
        {{1024, 700}, {984, 660}, {960, 600}},
        {{800, 560}, {900, 580}, {820, 520}},
        {{1280, 800}, {1180, 760}, {960, 600}},
        {{1024, 640}, {984, 600}, {960, 600}},
        // Smaller than the content's floor: the window is larger than the screen.
        {{800, 500}, {900, 580}, {820, 520}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.visible.width());
        const EditorWindowSizes sizes = VideoStudioWindowController::editorWindowSizes(QRectF(QPointF(0, 25), row.visible));
        EXPECT_EQ(sizes.content, row.content);
        EXPECT_EQ(sizes.minimum, row.minimum);
    }
}

// Something in every compositor cache kind the purge empties, and its context.
void fillCompositorCaches()
{
    ASSERT_TRUE(StaticCompositeCache::shared().cursorSprite(40).has_value());
    sharedRenderContext();
    ASSERT_GT(StaticCompositeCache::shared().counts().sprites, 0);
    ASSERT_TRUE(hasSharedRenderContext());
}

// Looks at the sprites and the render context only, the two things fillCompositorCaches puts in,
// so cached backgrounds do not affect the answer.
bool compositorCachesEmpty()
{
    return StaticCompositeCache::shared().counts().sprites == 0 && !hasSharedRenderContext();
}

class EditorWindows : public ::testing::Test {
protected:
    ViewServices views;
    QTemporaryDir dir;
    // The purge center takes ownership of this scheduler below; the raw pointer must not be
    // deleted here and has to be declared before purgeCenter, whose initializer reads it.
    ManualPurgeScheduler* centerTime = new ManualPurgeScheduler;
    MemoryPurgeCenter purgeCenter{std::unique_ptr<PurgeScheduler>(centerTime), {}, [] {}};
    ManualPurgeScheduler time;
    // Is given the addresses of time and the theme, so it is declared last and destroyed before
    // both.
    VideoStudioWindowController controller{purgeCenter, {&time, &views.theme}};

    // Only a path: no file is created, so the tests open recordings that do not exist on disk.
    QUrl recording(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }
    void advance(qint64 ms) { time.advanceTo(time.now() + ms); }
};

TEST_F(EditorWindows, OpenOneWindowPerRecordingTitledAndSizedByTheRule)
{
    const QUrl demo = recording(QStringLiteral("Demo.mov"));
    controller.open(demo);
    controller.open(demo);
    ASSERT_EQ(controller.windows().size(), 1);
    QWidget* window = controller.windows().value(demo);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Brimora Studio Editor — Demo.mov"));
    const EditorWindowSizes sizes =
        VideoStudioWindowController::editorWindowSizes(QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(window->size(), sizes.content.toSize());
    EXPECT_EQ(window->minimumSize(), sizes.minimum.toSize());

    controller.open(recording(QStringLiteral("Other.mov")));
    EXPECT_EQ(controller.windows().size(), 2);
}

TEST_F(EditorWindows, TheLastWindowToGoPurgesAtOnceAndAgainLater)
{
    const QUrl a = recording(QStringLiteral("a.mov"));
    const QUrl b = recording(QStringLiteral("b.mov"));
    controller.open(a);
    controller.open(b);
    fillCompositorCaches();

    // The user's close of one, and the caller's close of a recording without a window.
    controller.windows().value(a)->close();
    controller.close(recording(QStringLiteral("none.mov")));
    advance(1000);
    EXPECT_FALSE(compositorCachesEmpty()) << "an editor is still open";
    EXPECT_EQ(controller.windows().keys(), QList<QUrl>{b});

    // No advance between this close and the check: the first purge has to happen inside the call.
    controller.close(b);
    EXPECT_TRUE(compositorCachesEmpty());
    fillCompositorCaches();
    // One millisecond short of the delay, then exactly on it, which pins the moment of the second
    // purge.
    advance(VideoStudioWindowController::deferredPurgeDelayMs - 1);
    EXPECT_FALSE(compositorCachesEmpty());
    advance(1);
    EXPECT_TRUE(compositorCachesEmpty()) << "the second purge";
}

TEST_F(EditorWindows, OpeningWithinTheDelaySkipsTheSecondPurge)
{
    const QUrl a = recording(QStringLiteral("a.mov"));
    controller.open(a);
    controller.close(a);
    EXPECT_TRUE(compositorCachesEmpty());
    fillCompositorCaches();
    // Opening b has to void the purge pending since a closed; the caches were refilled, so a late
    // purge would show.
    advance(200);
    controller.open(recording(QStringLiteral("b.mov")));
    advance(1000);
    EXPECT_FALSE(compositorCachesEmpty()) << "the delayed purge ran with an editor open";
}

TEST_F(EditorWindows, TheScreenshotRendererKeepsItsContextWhileAnEditorIsOpen)
{
    ScreenshotRenderer::sharedContext();
    ASSERT_TRUE(ScreenshotRenderer::hasSharedContext());
    const QUrl a = recording(QStringLiteral("a.mov"));
    controller.open(a);
    // The purge is handed straight to the renderer, past the purge center; with an editor open it
    // has to keep the context.
    ScreenshotRenderer::handleMemoryPurge(PurgeLevel::soft(QStringLiteral("files.pdf-studio")));
    EXPECT_TRUE(ScreenshotRenderer::hasSharedContext());
    controller.close(a);
    EXPECT_FALSE(ScreenshotRenderer::hasSharedContext());
}

TEST_F(EditorWindows, EveryOpenWindowFollowsTheTheme)
{
    views.theme.setAppearance(AppAppearance::dark);
    // Opened after the theme went dark, so the windows must take it up on creation; the later
    // switch to light tests windows that already exist.
    controller.open(recording(QStringLiteral("a.mov")));
    controller.open(recording(QStringLiteral("b.mov")));
    const QColor dark = views.theme.themePalette(ColorScheme::dark).color(QPalette::Window);
    const QColor light = views.theme.themePalette(ColorScheme::light).color(QPalette::Window);
    for (const QPointer<QWidget>& window : controller.windows())
        EXPECT_EQ(window->palette().color(QPalette::Window), dark);

    views.theme.setAppearance(AppAppearance::light);
    for (const QPointer<QWidget>& window : controller.windows()) {
        EXPECT_EQ(window->palette().color(QPalette::Window), light);
        // What the window shows, not only what it holds: the preview column's margin.
        const QImage shown = window->grab().toImage();
        EXPECT_EQ(shown.pixelColor(2, shown.height() / 2), light);
    }

    views.theme.setAppearance(AppAppearance::system);
    // Qt sets this attribute while a widget has a palette of its own, so it has to be cleared once
    // the theme follows the system.
    for (const QPointer<QWidget>& window : controller.windows())
        EXPECT_FALSE(window->testAttribute(Qt::WA_SetPalette)) << "follows the application again";
}

} // namespace

} // namespace VideoStudioWindowControllerTestFile
