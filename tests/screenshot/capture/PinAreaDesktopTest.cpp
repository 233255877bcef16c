// The pin-area action on a real desktop: the dragged pixels go to the
// clipboard, into the history as "Pin Area" and into a new pin, with no card.
#include "DeliveryFixture.h"

#include "capture/AreaSelectionWindow.h"
#include "screenshot/capture/CaptureDesktopFixture.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "screenshot/capture/PinnedScreenshotPanel.h"
#include "screenshot/capture/PinnedScreenshotView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PinAreaDesktopTestFile {

using namespace CaptureDesktop;

namespace {

// The controller creates the overlay itself, so it is looked for among the top-level widgets.
// Visibility is tested first because a widget that was never shown may have no window handle.
// Exposure matters too: pointer input sent before the window is on screen would land on whatever
// lies beneath.
bool overlayUp()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.cbegin(), widgets.cend(), [](QWidget* widget) {
        auto* overlay = qobject_cast<AreaSelectionWindow*>(widget);
        return overlay && overlay->isVisible() && overlay->windowHandle()->isExposed();
    });
}

class PinAreaOnDesktop : public DeliveryFixture {
protected:
    // The controller gets only a raw pointer to this manager, so the manager has to outlive it.
    // The controller is a local of the test body and is gone before TearDown resets the pins.
    std::unique_ptr<PinnedScreenshotManager> pins;

    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, which drives the pointer with
        // xdotool and so needs X11.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under scripts/with-display";
        pins = makePins();
    }
    // The fixture's controller, with the test's pins.
    std::unique_ptr<ScreenshotShortcutController> makePinningController()
    {
        // This has to come first, because the engine's pointer is copied into the services below.
        startJobEngine(places());
        ScreenshotShortcutController::Services services;
        services.purgeCenter = &purgeCenter;
        services.navigation = &navigation.nav;
        services.jobEngine = jobEngine.get();
        services.studioToasts = &failureToasts;
        // Cards are recorded instead of shown, with their three callbacks dropped, so the test can
        // check that the list stays empty.
        services.showCaptureToast = [this](const QImage& image, const QString& title, const QString& subtitle,
                                           std::function<void()>, std::function<void()>, std::function<void()>) {
            captureToasts.append({image, title, subtitle, {}, {}, {}});
        };
        // The fixture's time is read at each call, so a later change to it is seen by the
        // controller.
        services.clock = [this] { return now; };
        services.history = &history;
        services.pins = pins.get();
        return std::make_unique<ScreenshotShortcutController>(settings, std::move(services));
    }
    void TearDown() override
    {
        pins.reset();
        // Objects released with deleteLater wait for an event loop, and none runs after the test
        // body. Delivering those deletions here destroys them while the fixture's members still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(PinAreaOnDesktop, DraggedAreaIsCopiedKeptAsPinAreaAndPinnedWithoutACard)
{
    PatternWindow backdrop(QRect(150, 120, 420, 300), Qt::FramelessWindowHint);
    ASSERT_TRUE(showAndSettle(backdrop));
    // The area ends at 440, 310, inside the backdrop, which reaches to 570, 420. All the captured
    // pixels therefore come from the known pattern.
    const QRect area(200, 160, 240, 150);
    // Known text replaces whatever was there, so a PNG found later must have been put there by the
    // capture.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    auto controller = makePinningController();
    const QFuture<void> ended =
        controller->perform(ScreenshotShortcutController::Action::pinArea, true, CaptureTimerDelay::off);
    ASSERT_TRUE(waitUntil(overlayUp));
    const QPoint from = device(area.topLeft());
    // Width and height are added by hand because QRect's bottomRight() lies one pixel short: 439
    // instead of 440 in x.
    const QPoint to = device(area.topLeft() + QPoint(area.width(), area.height()));
    const auto n = [](int v) { return QString::number(v); };
    // The call blocks until xdotool exits, so the overlay handles the queued input only in the
    // wait that follows. The stop at the midpoint gives the drag a motion between its two ends.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), n(from.x()), n(from.y()), QStringLiteral("mousedown"),
                                 QStringLiteral("1"), QStringLiteral("mousemove"), n((from.x() + to.x()) / 2),
                                 n((from.y() + to.y()) / 2), QStringLiteral("mousemove"), n(to.x()), n(to.y()),
                                 QStringLiteral("mouseup"), QStringLiteral("1")}),
              0);
    ASSERT_TRUE(waitUntil([&] { return ended.isFinished(); }, 15000));
    // The area is moved into the backdrop's own coordinates, from 200, 160 to 50, 40, before it is
    // converted and cut out of the pattern.
    const QImage expected = backdrop.expected().copy(device(area.translated(-backdrop.geometry().topLeft())));

    // The pin shows the dragged pixels.
    ASSERT_EQ(pins->pinnedCount(), 1);
    const auto* view = qobject_cast<PinnedScreenshotView*>(pins->panel(pins->pinIDs().first())->contentView());
    ASSERT_TRUE(view);
    // QImage's comparison also takes the format into account, so the images are brought to one
    // format, here and below.
    EXPECT_EQ(view->image().convertToFormat(QImage::Format_RGB32), expected);

    // The clipboard holds them as PNG.
    ASSERT_TRUE(waitUntil([] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasFormat(QStringLiteral("image/png"));
    }));
    const QImage copied =
        QImage::fromData(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), expected);

    // The history keeps them under "Pin Area".
    ASSERT_TRUE(waitUntil([&] { return history.items().size() == 1; }));
    const CaptureHistoryItem item = history.items().front();
    EXPECT_EQ(item.sourceLabel, QStringLiteral("Pin Area"));
    EXPECT_EQ(QSize(int(item.width), int(item.height)), expected.size());
    // The file is read back from disk, so this checks the stored picture and not only the item's
    // fields.
    EXPECT_EQ(QImage(history.filePath(item), "PNG").convertToFormat(QImage::Format_RGB32), expected);

    EXPECT_TRUE(captureToasts.isEmpty()) << "the pin road shows no card";
    EXPECT_TRUE(controller->pendingCapturedImage().isNull()) << "nothing is handed to the Studio";
}

} // namespace PinAreaDesktopTestFile
