// Captures started on the Studio page, on a real display: an area dragged on
// the selection overlay, Escape on it, the full screen leaving the Studio
// window out, a cancelled countdown of the full-screen capture, and a
// scrolling capture of another application's long page.
#include "capture/AreaSelectionWindow.h"
#include "capture/CountdownBubble.h"
#include "screenshot/capture/CaptureDesktopFixture.h"
#include "screenshot/capture/CaptureToastController.h"
#include "StudioCapturePageFixture.h"
#include "screenshot/capture/ScrollPageProcess.h"
#include "screenshot/capture/ScrollingTestPage.h"
#include "recording/overlay/OtherApplication.h"

#include "ui/controls/StudioActionTile.h"
#include "ui/controls/StudioButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QWindow>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioCaptureDesktopTestFile {

using namespace CaptureDesktop;

namespace {

// Asks for exposure as well as visibility, because a widget counts as visible before the window
// system has put it on screen, and input sent that early could miss it. It takes no arguments, so
// an instance can be passed straight to waitUntil.
template <typename Widget>
bool shown()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.cbegin(), widgets.cend(), [](QWidget* widget) {
        auto* found = qobject_cast<Widget*>(widget);
        return found && found->isVisible() && found->windowHandle()->isExposed();
    });
}

// A shown widget of this program of that type whose text is `text`.
template <typename Widget>
Widget* shownWithText(const QString& text)
{
    // Searches the children of visible top-level windows and returns the first match, or null,
    // which lets callers poll with it. The widget stays owned by its window, so the pointer is
    // good only while that window lives.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (Widget* widget : window->findChildren<Widget*>())
            if (widget->isVisible() && widget->text() == text)
                return widget;
    }
    return nullptr;
}

// Puts the page on the real display at a fixed place, so the tests can choose screen areas in
// relation to it.
class StudioCaptureOnDesktop : public StudioCapturePageFixture {
protected:
    void SetUp() override
    {
        StudioCapturePageFixture::SetUp();
        // The drags and key presses need a real X11 display. A fatal failure in SetUp also keeps
        // the test body from running.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under scripts/with-display";
        makePage();
        page->setGeometry(300, 60, 900, 700);
        ASSERT_TRUE(showAndSettle(*page));
    }
    QStringList historyLabels() const
    {
        QStringList labels;
        for (const CaptureHistoryItem& item : history->items())
            labels.append(item.sourceLabel);
        return labels;
    }
};

} // namespace

TEST_F(StudioCaptureOnDesktop, AnAreaLoadsTheDraggedPixelsAndEscapeChangesNothing)
{
    // Known text on the clipboard, to show later that an area capture does not copy its image
    // there.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept words"));
    // The empty page's tile.
    section().tiles().at(0)->click();
    ASSERT_TRUE(waitUntil(shown<AreaSelectionWindow>));
    const QRect area(120, 140, 230, 170);
    drag(area);
    ASSERT_TRUE(waitUntil([&] { return !store->sourceImage().isNull(); }, 15000));
    // The area is given in logical pixels but the image is in device pixels: 230 × 170 stays so at
    // scale 1 and becomes 460 × 340 at scale 2.
    const QSize size = device(area).size();
    EXPECT_EQ(store->sourceImage().size(), size);
    const QString name = QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
    // The size appears twice, as the image's name and as its dimensions, so both places are filled
    // from the same text.
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Loaded %1 (%1)").arg(name));
    // The history entry may come after the image, so it is awaited separately.
    ASSERT_TRUE(waitUntil([&] { return history->items().size() == 1; }));
    EXPECT_EQ(historyLabels(), QStringList{QStringLiteral("Area")});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept words"));
    // The panel may never have been created, so null passes as well as hidden.
    QWidget* toast = CaptureToastController::shared().panel();
    EXPECT_TRUE(!toast || !toast->isVisible()) << "a capture toast showed";

    // Escape on the selection: nothing changes and nothing shows.
    const QUuid imageID = store->sourceImageID();
    // Clears the message of the first capture, so anything the cancelled one writes would show.
    store->exportState().setStatusMessage({});
    // With an image loaded the empty page's tiles no longer serve, so the capture starts from the
    // section's button.
    section().button(QStringLiteral("Capture Area"))->click();
    ASSERT_TRUE(waitUntil(shown<AreaSelectionWindow>));
    ASSERT_TRUE(desktop::pressEscapeOnceGrabbed([] { return !shown<AreaSelectionWindow>(); }));
    EXPECT_EQ(store->sourceImageID(), imageID);
    EXPECT_EQ(store->exportState().statusMessage(), QString());
    EXPECT_EQ(history->items().size(), 1);
}

TEST_F(StudioCaptureOnDesktop, FullScreenLeavesTheStudioOutAndACancelledCountdownSaysSo)
{
    // One colour under the Studio window, covering the screen.
    QWidget backdrop(nullptr, Qt::FramelessWindowHint);
    // Marks the backdrop as a window of this program that captures keep. The Studio page has no
    // such mark and must be left out.
    backdrop.setProperty(OwnWindows::staysInCapturesProperty, true);
    QPalette colour = backdrop.palette();
    colour.setColor(QPalette::Window, QColor(10, 200, 90));
    backdrop.setPalette(colour);
    backdrop.setAutoFillBackground(true);
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    ASSERT_TRUE(showAndSettle(backdrop));
    // The page has to lie over the backdrop; if it were underneath, its absence from the capture
    // would prove nothing.
    page->raise();
    page->activateWindow();

    section().tiles().at(2)->click();
    ASSERT_TRUE(waitUntil([&] { return !store->sourceImage().isNull(); }, 15000));
    // The middle of the Studio window, in device pixels. Had the window been captured, this pixel
    // would show the page and not the backdrop's green.
    const QPoint centre = device(page->frameGeometry().center());
    EXPECT_EQ(store->sourceImage().pixelColor(centre).rgb(), QColor(10, 200, 90).rgb());
    ASSERT_TRUE(waitUntil([&] { return history->items().size() == 1; }));
    EXPECT_EQ(historyLabels(), QStringList{QStringLiteral("Full Screen")});

    // An image loaded, nothing selected, the drawer closed, the timer at 3 s.
    const QUuid imageID = store->sourceImageID();
    // The page was given this same capture bar, so the delay set here governs the button on the
    // page.
    captureBar.setTimerDelay(CaptureTimerDelay::threeSeconds);
    section().button(QStringLiteral("Full Screen"))->click();
    ASSERT_TRUE(waitUntil(shown<CountdownBubble>));
    ASSERT_TRUE(desktop::pressEscapeOnce([] { return !shown<CountdownBubble>(); }));
    // The message comes after the bubble has closed, so it gets its own wait. Escape on the area
    // selection, by contrast, leaves the status empty.
    ASSERT_TRUE(waitUntil(
        [&] {
            return store->exportState().statusMessage()
                == QStringLiteral("Capture failed — check Screen Recording permission.");
        },
        10000));
    // The image and the single history entry from the first capture must survive the cancelled
    // one.
    EXPECT_EQ(store->sourceImageID(), imageID);
    EXPECT_EQ(history->items().size(), 1);
}

TEST_F(StudioCaptureOnDesktop, CaptureTextCopiesWhatItReadsAndKeepsNoHistory)
{
    QLabel words(QStringLiteral("Hello Brimora"), nullptr, Qt::FramelessWindowHint);
    words.setProperty(OwnWindows::staysInCapturesProperty, true);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Large black letters on white keep the recognition dependable, so the exact text can be
    // compared.
    font.setPixelSize(40);
    words.setFont(font);
    words.setAlignment(Qt::AlignCenter);
    words.setStyleSheet(QStringLiteral("background: white; color: black;"));
    words.setGeometry(60, 420, 420, 120);
    ASSERT_TRUE(showAndSettle(words));

    section().tiles().at(3)->click();
    ASSERT_TRUE(waitUntil(shown<AreaSelectionWindow>));
    drag(words.geometry());
    // Text recognition can be slow, hence up to 120 s. On a timeout the last status is printed,
    // which tells how far it came.
    ASSERT_TRUE(
        waitUntil([&] { return store->exportState().statusMessage().startsWith(QStringLiteral("Copied")); }, 120000))
        << store->exportState().statusMessage().toStdString();
    // The space counts too: 5 + 1 + 7 = 13 characters.
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Copied 13 recognized characters."));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello Brimora"));
    EXPECT_TRUE(store->results().showOCRDrawer());
    EXPECT_EQ(store->results().extractedText(), QStringLiteral("Hello Brimora"));
    EXPECT_TRUE(history->items().isEmpty());
}

TEST_F(StudioCaptureOnDesktop, ScrollingCaptureFromTheHeaderLoadsTheWholePageWithoutAToast)
{
    // The page above, the Studio below it, so the page's wheel reaches the page.
    ScrollPageProcess scrollPage({QStringLiteral("--viewport-height"), QStringLiteral("400")});
    const quint32 pageWindow = scrollPage.waitUntilShown();
    ASSERT_NE(pageWindow, 0u) << "the page did not show";
    QRect viewport;
    // The window can be known before it has its final size, so the geometry is read again on each
    // poll until it is 1200 × 400. The last reading stays in viewport for the drag.
    ASSERT_TRUE(waitUntil([&] { return (viewport = desktop::geometryOnRoot(pageWindow)).size() == QSize(1200, 400); }));
    page->setGeometry(300, viewport.bottom() + 80, 900, 420);
    ASSERT_TRUE(waitUntil([&] { return page->geometry().top() == viewport.bottom() + 80; }));
    // With an image loaded the capture section is the header bar.
    store->loadImage(QImage(QSize(64, 48), QImage::Format_RGB32), QStringLiteral("64×48"));
    // Replaced by a PNG at the end; starting from text shows that the image really came from this
    // capture.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    int opened = 0;
    // Counts the requests to open the Studio window. Exactly one is expected once the capture is
    // over.
    navigation.nav.setWindowOpener([&] { ++opened; });

    // The header bar's own button (the empty page has one of its own).
    StudioButton* scrolling = nullptr;
    // Visibility tells the header's button from the one on the empty page. The header appears only
    // after the image has loaded, so the search is repeated.
    ASSERT_TRUE(waitUntil([&] {
        for (StudioButton* button : section().findChildren<StudioButton*>())
            if (button->isVisible() && button->toolTip() == QStringLiteral("Scrolling Capture"))
                scrolling = button;
        return scrolling != nullptr;
    })) << "no scrolling capture button in the header";
    scrolling->click();
    ASSERT_TRUE(waitUntil(shown<AreaSelectionWindow>));
    // Covers exactly the page's viewport, so the stitched image should be as wide as the page,
    // 1200.
    drag(viewport);
    QAbstractButton* autoScroll = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (autoScroll = shownWithText<QAbstractButton>(QStringLiteral("Auto-Scroll"))); }, 20000))
        << "no scrolling capture bar";
    autoScroll->click();
    // The page is 6000 high and the viewport 400, so 15 viewport heights have to pass before this
    // text appears.
    ASSERT_TRUE(waitUntil([] { return shownWithText<QLabel>(QStringLiteral("Reached bottom — click Done")); }, 90000))
        << "auto-scroll did not reach the bottom";
    QAbstractButton* done = shownWithText<QAbstractButton>(QStringLiteral("Done"));
    ASSERT_TRUE(done);
    done->click();

    const QImage expected = ScrollingTestPage::make(1200, 6000);
    // Waits on the width alone: the image loaded earlier is 64 wide, so 1200 means the new one has
    // arrived. A wrong height then fails in the next check, with details, instead of running into
    // the timeout.
    ASSERT_TRUE(waitUntil([&] { return store->sourceImage().width() == expected.width(); }, 60000))
        << "the stitched page was not loaded";
    ASSERT_EQ(store->sourceImage().size(), expected.size())
        << ScrollingTestPage::matchingEnds(store->sourceImage().convertToFormat(QImage::Format_RGB32), expected).toStdString();
    // Both sides are compared in the same pixel format, so a difference in storage is not taken
    // for one in content.
    EXPECT_EQ(ScrollingTestPage::differingRows(store->sourceImage().convertToFormat(QImage::Format_RGB32), expected),
              QString());
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Loaded 1200×6000 (1200×6000)"));
    // The PNG reaches the clipboard on its own schedule, and the clipboard may hold no data for a
    // moment, so null is tested first.
    ASSERT_TRUE(waitUntil([] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasFormat(QStringLiteral("image/png"));
    }, 30000)) << "no PNG on the clipboard";
    EXPECT_EQ(QImage::fromData(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), "PNG").size(),
              expected.size());
    ASSERT_TRUE(waitUntil([&] { return history->items().size() == 1; }));
    EXPECT_EQ(historyLabels(), QStringList{QStringLiteral("Scrolling")});
    EXPECT_EQ(opened, 1) << "the Studio window was not brought back";
    QWidget* toast = CaptureToastController::shared().panel();
    EXPECT_TRUE(!toast || !toast->isVisible()) << "a capture toast showed";
}

} // namespace StudioCaptureDesktopTestFile
