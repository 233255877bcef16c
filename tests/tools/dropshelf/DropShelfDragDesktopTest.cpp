// File drags from another X client, moved through XTest, bring up the shelf's
// drop targets without taking the focus; a drop on a tile or the header acts,
// the preview shows the registered tools of its list, and a pin's drag handle
// brings up the drop targets for the pin's file while it drags.
#include "tools/dropshelf/DropShelfDesktop.h"

#include "platform/FloatingPanelSystem.h"
#include "platform/x11/X11GlobalInputMonitor.h"
#include "screenshot/capture/PinnedImageDragSource.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "screenshot/capture/PinnedScreenshotPanel.h"
#include "screenshot/capture/PinnedScreenshotView.h"
#include "support/PointerScript.h"
#include "support/TestPointer.h"
#include "support/ViewServices.h"
#include "ui/toast/StudioToastController.h"

#include <QElapsedTimer>
#include <QTest>

#include <xcb/xinput.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DropShelfDragDesktopTestFile {

using namespace desktop;

namespace {

class DropShelfDragOnDesktop : public DropShelfOnDesktop {};

QStringList moveTo(QPoint p) { return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}; }

} // namespace

TEST_F(DropShelfDragOnDesktop, TwoImagesBringUpTheTilesWithoutTheFocusAndAReleaseElsewhereTakesThemAway)
{
    const QList<QUrl> pngs = {fixture.image(QStringLiteral("one.png")), fixture.image(QStringLiteral("two.png"))};
    const quint32 focusBefore = focusWindow();
    {
        OtherClientDrag drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"), uriList(pngs)});
        drag.moveTo(QPoint(900, 500));
        ASSERT_TRUE(waitUntil([&] { return settledAtTop(QSize(832, 164)); }, 5000))
            << panelGeometry().width() << "x" << panelGeometry().height();
        EXPECT_EQ(x11.title(panelWindow()), QStringLiteral("Brimora Quick Drop"));
        EXPECT_EQ(shelf->routing().actions().size(), 6);
        EXPECT_EQ(shelf->routing().draggedFileSummary(), QStringLiteral("2 items"));
        EXPECT_EQ(focusWindow(), focusBefore);
        drag.moveTo(QPoint(900, 900));
        drag.release();
    }
    EXPECT_TRUE(waitUntil([&] { return !onScreen(); }, 2000));
    EXPECT_FALSE(shelf->placement().isVisible());
}

// The shelf learns of drags from the drag selection, so its pointer watch
// takes the buttons only: with the left button down, a watch that wants drags
// has the raw motion selected on the server, the shelf's has none.
TEST_F(DropShelfDragOnDesktop, ThePointerWatchOfTheShelfSelectsNoMotionWhileTheButtonIsDown)
{
    X11GlobalInputMonitor drags;
    X11GlobalInputMonitor buttonsOnly;
    buttonsOnly.ignoreDrags();
    ASSERT_TRUE(drags.start());
    ASSERT_TRUE(buttonsOnly.start());
    int presses = 0;
    int releases = 0;
    QObject::connect(&buttonsOnly, &GlobalInputMonitor::buttonPressed,
                     [&](Qt::MouseButton button, QPoint) { presses += button == Qt::LeftButton; });
    QObject::connect(&buttonsOnly, &GlobalInputMonitor::buttonReleased,
                     [&](Qt::MouseButton button, QPoint) { releases += button == Qt::LeftButton; });
    const auto selected = [](const X11GlobalInputMonitor& monitor) { return monitor.selectedRootEvents().value_or(0); };

    TestPointer pointer;
    pointer.move(QPoint(40, 40));
    pointer.press();
    ASSERT_TRUE(waitUntil([&] { return presses == 1 && (selected(drags) & XCB_INPUT_XI_EVENT_MASK_RAW_MOTION); }));
    EXPECT_EQ(selected(buttonsOnly), uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS
                                              | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS
                                              | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE));
    pointer.release();
    ASSERT_TRUE(waitUntil([&] { return releases == 1 && !(selected(drags) & XCB_INPUT_XI_EVENT_MASK_RAW_MOTION); }));
}

TEST_F(DropShelfDragOnDesktop, AFileOfUnknownTypeLandsOnTheClipboardFromItsTileAndInTheStudioFromTheHeader)
{
    const QUrl blob = fixture.unknownFile(QStringLiteral("blob"));
    {
        OtherClientDrag drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"), uriList({blob})});
        drag.moveTo(QPoint(900, 500));
        ASSERT_TRUE(waitUntil([&] { return onScreen() && tile(QStringLiteral("action.clipboard")); }, 5000));
        DropShelfTileView* copy = tile(QStringLiteral("action.clipboard"));
        ASSERT_TRUE(waitUntil([&] { return settledAtTop(shelf->placement().panel()->size()); }));
        drag.moveTo(centreOf(*copy));
        ASSERT_TRUE(drag.hoverUntil(centreOf(*copy), [&] { return copy->isTargeted(); }));
        EXPECT_EQ(shelf->tileDrops().activeTileTargetedCount(), 1);
        drag.release();
    }
    // xclip asks us for the data: the event loop runs while it reads.
    EXPECT_TRUE(waitUntil([&] {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-t"),
                                              QStringLiteral("text/uri-list")});
        waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 3000);
        return QString::fromUtf8(xclip.readAllStandardOutput()).contains(QString::fromUtf8(blob.toEncoded()));
    }, 5000));

    // Dragged again, onto the header right of the title: the Studio takes it.
    const int opens = fixture.windowOpens;
    {
        OtherClientDrag drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"), uriList({blob})});
        drag.moveTo(QPoint(900, 500));
        // The drop targets of this drag, not the copy's result still fading out.
        ASSERT_TRUE(waitUntil([&] {
            return shelf->placement().isVisible() && shelf->placement().stage().kind() == ShelfStage::Kind::dropTargets && view()
                && settledAtTop(shelf->placement().panel()->size());
        }, 5000));
        ScreenDropShelfView* shown = view();
        // Where the pointer really is on the screen, from the window's place on the X server.
        const QPoint header(int(shown->titleRight()) + 40, int(shown->headerRect().center().y()));
        const QPoint spot = panelGeometry().topLeft() + shown->mapTo(shelf->placement().panel(), header);
        drag.moveTo(spot);
        ASSERT_TRUE(drag.hoverUntil(spot, [&] { return shown->isShelfTargeted(); }));
        EXPECT_EQ(shelf->tileDrops().activeTileTargetedCount(), 0);
        drag.release();
    }
    EXPECT_TRUE(waitUntil([&] { return !onScreen(); }, 3000));
    EXPECT_TRUE(waitUntil([&] { return fixture.windowOpens == opens + 1; }));
    ASSERT_TRUE(fixture.nav.dropFeedbackMessage().has_value());
    EXPECT_TRUE(fixture.nav.dropFeedbackMessage()->contains(QStringLiteral("blob")))
        << fixture.nav.dropFeedbackMessage()->toStdString();
}

TEST_F(DropShelfDragOnDesktop, TextAndASwitchedOffShelfShowNothingButThePreviewDoes)
{
    {
        OtherClientDrag drag({QStringLiteral("--text"), QStringLiteral("text/plain"), QStringLiteral("hello")});
        drag.moveTo(QPoint(900, 500));
        EXPECT_TRUE(holdsFor(2000, [&] { return !onScreen(); }));
    }
    fixture.shelfSettings.setScreenDropShelfEnabled(false);
    {
        OtherClientDrag drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"),
                              uriList({fixture.image(QStringLiteral("a.png"))})});
        drag.moveTo(QPoint(900, 500));
        EXPECT_TRUE(holdsFor(2000, [&] { return !onScreen(); }));
    }

    // The preview: four tiles, closed by Escape.
    shelf->dragWatcher().showPreview();
    ASSERT_TRUE(waitUntil([&] { return settledAtTop(QSize(568, 164)); }, 5000))
        << panelGeometry().width() << "x" << panelGeometry().height();
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !onScreen(); }, 3000));

    // A click on its third tile opens that tool without files.
    const int opens = fixture.windowOpens;
    shelf->dragWatcher().showPreview();
    ASSERT_TRUE(waitUntil([&] { return settledAtTop(QSize(568, 164)); }, 5000));
    DropShelfTileView* third = view()->tiles().at(2);
    ASSERT_EQ(third->action().id(), QStringLiteral("tool.images.convert"));
    movePointer(centreOf(*third));
    desktop::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return !onScreen(); }, 3000));
    EXPECT_TRUE(waitUntil([&] { return fixture.windowOpens == opens + 1; }));
    EXPECT_EQ(fixture.nav.selection(), SidebarSelection::tool(QStringLiteral("images.convert")));
}

TEST_F(DropShelfDragOnDesktop, APinsDragHandleShowsTheDropTargetsForItsPNGWhileItDrags)
{
    ViewServices views;
    StudioToastController toasts{views.theme, views.l10n, FloatingPanelSystem::create()};
    PinnedScreenshotManager::Services services;
    services.purgeCenter = &fixture.purgeCenter;
    services.studioToasts = &toasts;
    services.theme = &views.theme;
    services.l10n = &views.l10n;
    services.openInStudio = [](const QImage&) {};
    services.customOutputFolder = [] { return std::optional<QString>(); };
    PinnedScreenshotManager pins(std::move(services));
    QImage image(900, 500, QImage::Format_ARGB32);
    image.fill(QColor(40, 140, 90));
    PinnedScreenshotPanel* pin = pins.panel(pins.pin(image));
    ASSERT_TRUE(pin && QTest::qWaitForWindowExposed(pin));
    auto* pinView = qobject_cast<PinnedScreenshotView*>(pin->contentView());
    auto* handle = pinView->findChild<PinnedImageDragSource*>();
    ASSERT_TRUE(handle);

    const QPoint pinCentre = pin->geometry().center();
    desktop::xdotool(moveTo(pinCentre));
    ASSERT_TRUE(waitUntil([&] {
        return handle->isVisible()
            && pin->geometry().contains(pin->geometry().topLeft() + handle->mapTo(pin, handle->rect().center()));
    }));
    const QPoint grip = pin->geometry().topLeft() + handle->mapTo(pin, handle->rect().center());
    // Looked at from the drag's own loop: the panel as it stands while the button is held.
    QSize seen;
    int seenTiles = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (pinView->isDraggingPin() && settledAtTop(QSize(832, 164)) && seen.isEmpty()) {
            seen = panelGeometry().size();
            seenTiles = int(shelf->routing().actions().size());
        }
    });
    watch.start(30);
    QElapsedTimer clock;
    clock.start();
    PointerScript script({
        {moveTo(grip), {}},
        {{QStringLiteral("mousedown"), QStringLiteral("1")}, {}},
        {moveTo(grip + QPoint(6, 0)), {}},
        {moveTo(grip + QPoint(-60, 40)), [&] { return pinView->isDraggingPin(); }},
        {moveTo(QPoint(300, 900)), {}},
        // Let go once the drop targets stood, or give up after a while so the drag ends either way.
        {{QStringLiteral("mouseup"), QStringLiteral("1")}, [&] { return !seen.isEmpty() || clock.elapsed() > 8000; }},
    });
    ASSERT_TRUE(waitUntil([&] { return script.finished() && !pinView->isDraggingPin(); }, 30000))
        << "steps done: " << script.stepsDone();
    EXPECT_EQ(seen, QSize(832, 164));
    EXPECT_EQ(seenTiles, 6);
    const std::optional<QUrl> png = pins.dragFileURL(pins.pinIDs().first());
    ASSERT_TRUE(png);
    EXPECT_EQ(shelf->routing().actions(), shelf->routing().tileList({*png}));
    EXPECT_TRUE(waitUntil([&] { return !onScreen(); }, 3000)) << "the drop targets go when the drag ends elsewhere";
}

} // namespace DropShelfDragDesktopTestFile
