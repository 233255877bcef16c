// Pins on a real desktop: above others on every desktop without taking the
// focus, a pin of the clipboard's image, Ctrl+C in a clicked pin, and the drag
// handle delivering the PNG to another application.
#include "platform/FloatingPanelSystem.h"
#include "screenshot/capture/PinnedImageDragSource.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "screenshot/capture/PinnedScreenshotPanel.h"
#include "screenshot/capture/PinnedScreenshotView.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "support/DropTargetClient.h"
#include "support/PointerScript.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "support/X11Probe.h"
#include "ui/toast/StudioToastController.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PinDesktopTestFile {

namespace {

// Tiles of 20 pixels change in hue along both axes and in brightness by column, so a shifted or
// cropped copy does not compare equal. The tile at 40, 20 has hue 40 + 2 * 20 = 80 and value 100 +
// 2 = 102. The tiles cover the whole image, which QImage leaves uninitialized, and they are
// opaque.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (int y = 0; y < height; y += 20)
        for (int x = 0; x < width; x += 20)
            painter.fillRect(x, y, 20, 20, QColor::fromHsv((x + 2 * y) % 360, 200, 100 + (x / 20) % 150));
    return image;
}

QString hex(WId window) { return QStringLiteral("0x") + QString::number(window, 16); }

// Runs a program to its end, events served meanwhile (the clipboard's owner is
// this process); its standard output, or nothing when it failed.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waiting with waitForFinished() instead would stop this process from answering clipboard
    // requests, and a program such as xclip would hang on it.
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15000)) {
        process.kill();
        // The killed program is waited for so that the QProcess is not destroyed while it is still
        // running.
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// A failed run is recorded as fatal but leaves only this function; the calling test goes on to its
// next check.
void xdotool(const QStringList& arguments) { ASSERT_TRUE(run(QStringLiteral("xdotool"), arguments)); }

// Counts presses that reach a widget.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        // Returning false lets the press go on to the widget, so counting does not disturb the
        // drag under test.
        return false;
    }
};

// Where a widget's point is on the screen, from the window's geometry (Qt's
// mapToGlobal was seen to miss the window's position right after it showed).
QPoint onScreen(const QWidget* widget, const QPoint& local)
{
    // geometry() leaves out the window frame, which fits mapTo(), whose origin is the window's
    // client area.
    return widget->window()->geometry().topLeft() + widget->mapTo(widget->window(), local);
}

// Gives only the arguments, so that a move can be run at once through xdotool() or stand as a step
// in a pointer script.
QStringList move(const QPoint& p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

// The manager holds pointers to the members declared above it. It comes last and is also reset in
// TearDown, so it goes before the things it points to.
class PinsOnDesktop : public ::testing::Test {
protected:
    ViewServices views;
    MemoryPurgeCenter purgeCenter{std::make_unique<ManualPurgeScheduler>(), {}, [] {}};
    StudioToastController toasts{views.theme, views.l10n, FloatingPanelSystem::create()};
    std::unique_ptr<PinnedScreenshotManager> manager;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a display.
        ASSERT_TRUE(X11Probe().connected()) << "run under scripts/with-display";
        PinnedScreenshotManager::Services services;
        services.purgeCenter = &purgeCenter;
        services.studioToasts = &toasts;
        services.theme = &views.theme;
        services.l10n = &views.l10n;
        services.openInStudio = [](const QImage&) {};
        services.customOutputFolder = [] { return std::optional<QString>(); };
        manager = std::make_unique<PinnedScreenshotManager>(std::move(services));
    }
    void TearDown() override
    {
        manager.reset();
        // Deletions posted with deleteLater are carried out here, while the theme, the
        // translations and the toasts are still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PinnedScreenshotPanel* pinAndShow(const QImage& image)
    {
        PinnedScreenshotPanel* panel = manager->panel(manager->pin(image));
        // A function that returns a value cannot use ASSERT, so a failure is recorded and the
        // caller still gets the pointer, which may be null. Waiting for exposure lets the callers
        // query the window and point at it straight away.
        EXPECT_TRUE(panel && QTest::qWaitForWindowExposed(panel));
        return panel;
    }
};

TEST_F(PinsOnDesktop, FloatsAboveOnEveryDesktopWithoutTakingTheFocus)
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("Other"));
    other.setGeometry(60, 60, 300, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), hex(other.winId())});
    // The other window has to hold the focus before the pin appears, or the later check that it
    // keeps it would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return other.isActiveWindow(); }));

    PinnedScreenshotPanel* panel = pinAndShow(pattern(400, 300));
    const std::optional<QByteArray> props =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(panel->winId()), QStringLiteral("_NET_WM_STATE"),
                                      QStringLiteral("_NET_WM_DESKTOP")});
    ASSERT_TRUE(props);
    EXPECT_TRUE(props->contains("_NET_WM_STATE_ABOVE")) << props->constData();
    EXPECT_TRUE(props->contains("_NET_WM_STATE_SKIP_TASKBAR")) << props->constData();
    // 4294967295 is 0xFFFFFFFF, the value by which the window manager specification marks a window
    // as being on all desktops.
    EXPECT_TRUE(props->contains("_NET_WM_DESKTOP(CARDINAL) = 4294967295")) << props->constData();
    // The condition has to hold for the whole 400 ms, because a window manager may hand over the
    // focus some time after a window shows.
    EXPECT_TRUE(holdsFor(400, [&] { return other.isActiveWindow(); })) << "the pin took the focus when it showed";

    // The window manager keeps the image's 4:3 when the pin is resized.
    const std::optional<QByteArray> hints =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(panel->winId()), QStringLiteral("WM_NORMAL_HINTS")});
    ASSERT_TRUE(hints);
    // The 400 by 300 image gives 4/3, and equal minimum and maximum ratios leave the window
    // manager no other shape to choose.
    EXPECT_TRUE(hints->contains("minimum aspect ratio: 4/3") && hints->contains("maximum aspect ratio: 4/3"))
        << hints->constData();
    const QSize before = panel->size();
    // 600 by 300 is 2:1 on purpose, so the request cannot be granted as it stands without breaking
    // the ratio.
    xdotool({QStringLiteral("windowsize"), hex(panel->winId()), QStringLiteral("600"), QStringLiteral("300")});
    ASSERT_TRUE(waitUntil([&] { return panel->size() != before; }));
    // The tolerance allows for sizes in whole pixels: 401 by 300 is already 1.337 instead of
    // 1.333.
    EXPECT_NEAR(double(panel->width()) / panel->height(), 4.0 / 3.0, 0.02) << panel->width() << " x " << panel->height();
}

TEST_F(PinsOnDesktop, ClipboardPinTakesImageDataOnly)
{
    const auto pinClipboard = [&] {
        // The answer arrives through a callback. The optional tells "not answered yet" from an
        // answer of false, which a plain bool could not do.
        std::optional<bool> pinned;
        manager->pinClipboardImage([&](bool p) { pinned = p; });
        EXPECT_TRUE(waitUntil([&] { return pinned.has_value(); }, 10000));
        return pinned.value_or(true);
    };
    QClipboard& clipboard = *QGuiApplication::clipboard();
    clipboard.setText(QStringLiteral("just words"));
    EXPECT_FALSE(pinClipboard());
    EXPECT_EQ(manager->pinnedCount(), 0);

    // A copied file icon: TIFF and nothing else.
    const QImage image = pattern(64, 48);
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    // Writing TIFF depends on an image format plugin of Qt, so the test stops here if the encoder
    // is not available.
    ASSERT_TRUE(image.save(&buffer, "TIFF"));
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/tiff"), tiff);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    clipboard.setMimeData(data);
    EXPECT_TRUE(pinClipboard());
    // A count of exactly one also confirms that the refused text left no pin behind.
    ASSERT_EQ(manager->pinnedCount(), 1);
    PinnedScreenshotPanel* panel = manager->panel(manager->pinIDs().first());
    ASSERT_TRUE(panel);
    const auto* view = qobject_cast<PinnedScreenshotView*>(panel->contentView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->image().convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(PinsOnDesktop, CtrlCInAClickedPinPutsItsPNGOnTheClipboard)
{
    const QImage image = pattern(400, 300);
    PinnedScreenshotPanel* panel = pinAndShow(image);
    // This removes any image left on the clipboard, so the PNG read below can only come from the
    // key press.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    const QPoint centre = onScreen(panel, panel->rect().center() + QPoint(0, 40));
    xdotool(move(centre));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    // xdotool sends the keys to whichever window has the focus, so they must wait until the pin is
    // active.
    ASSERT_TRUE(waitUntil([&] { return panel->isActiveWindow(); })) << "a click gives the pin the keyboard";
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});

    std::optional<QByteArray> png;
    // xclip is a separate process that asks this one for the data, and run() serves events so that
    // it gets an answer. While the old text is still there no PNG is offered and the attempt gives
    // nothing, so it is repeated until the copy has happened.
    ASSERT_TRUE(waitUntil([&] {
        png = run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                            QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("image/png")});
        return png && !png->isEmpty();
    }));
    const QImage copied = QImage::fromData(*png, "PNG");
    // PNG is lossless, so the pixels have to match exactly.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_ARGB32), image);
    EXPECT_EQ(manager->pinnedCount(), 1) << "copying leaves the pin open";
}

TEST_F(PinsOnDesktop, DragHandleDeliversTheFileToAnotherApplication)
{
    const QImage image = pattern(1000, 600);
    PinnedScreenshotPanel* panel = pinAndShow(image);
    // The width is checked before the handle is looked up, so a pin shown too narrow is reported
    // here and not as a failed drag.
    ASSERT_GE(panel->width(), PinnedScreenshotView::compactWidthBelow);
    auto* view = qobject_cast<PinnedScreenshotView*>(panel->contentView());
    auto* handle = view->findChild<PinnedImageDragSource*>();
    ASSERT_TRUE(handle);

    // The other application, clear of the pin.
    DropTargetClient target(QStringLiteral("40,40,240,160"));
    const std::optional<QPoint> shown = target.waitUntilShown();
    ASSERT_TRUE(shown) << target.errors().toStdString();
    const QPoint drop = *shown;
    // A drop point under the pin would deliver the drop to the pin's own window instead of the
    // other application.
    ASSERT_FALSE(panel->frameGeometry().contains(drop));

    xdotool(move(onScreen(panel, panel->rect().center())));
    ASSERT_TRUE(waitUntil([&] { return view->isBarShown(); })) << "the bar shows while the pointer is over the pin";
    // The bar lays its controls out once it shows.
    ASSERT_TRUE(waitUntil([&] {
        return handle->isVisible() && panel->geometry().contains(onScreen(handle, handle->rect().center()));
    }));
    const QPoint grip = onScreen(handle, handle->rect().center());
    PressCounter presses;
    // The filter goes in before the script starts, so that the script's own press is counted.
    handle->installEventFilter(&presses);
    bool barShownAway = false;
    const auto heard = [&](const QString& line) { return target.heard(line); };
    // The steps advance while the wait below serves events, since source and target both have to
    // respond during a drag. The conditions tie steps to what has really happened: the press
    // reached the handle, the view reports a drag, the target has said "enter" and "over". Fixed
    // pauses would depend on the speed of the machine.
    PointerScript script({
        {move(grip), {}},
        {{QStringLiteral("mousedown"), QStringLiteral("1")}, {}},
        {move(grip + QPoint(6, 0)), [&] { return presses.presses > 0; }},
        {move(grip + QPoint(-60, -20)), [&] { return view->isDraggingPin(); }},
        {move(drop - QPoint(20, 10)), {}},
        {move(drop), {}},
        {move(drop + QPoint(3, 2)), [&] { return heard(QStringLiteral("enter")); }},
        {{QStringLiteral("mouseup"), QStringLiteral("1")},
         [&] {
             if (!heard(QStringLiteral("over")))
                 return false;
             // The bar is sampled at this moment because the drag is known to be over the other
             // application. After the drag has ended it hides, and the question could no longer be
             // answered.
             barShownAway = view->isBarShown();
             return true;
         }},
    });
    // Stays empty until the target reports a drop. The reported address is percent-encoded text,
    // so it is parsed as such and not as a plain path.
    const auto dropped = [&] {
        const QStringList urls = target.dropped();
        return urls.isEmpty() ? std::optional<QUrl>() : std::optional<QUrl>(QUrl::fromEncoded(urls.first().toUtf8()));
    };
    // Both conditions are needed: a finished script says nothing of the target, whose report comes
    // from another process and may arrive later.
    ASSERT_TRUE(waitUntil([&] { return script.finished() && dropped(); }, 30000))
        << "steps done: " << script.stepsDone() << ", heard: " << target.said.join(QStringLiteral(" | ")) << ", grip "
        << grip.x() << "," << grip.y();
    EXPECT_TRUE(barShownAway) << "the bar stays while the drag is away from the pin";
    EXPECT_TRUE(waitUntil([&] { return !view->isDraggingPin() && !view->isBarShown(); }))
        << "the bar hides when the drag has ended away from the pin";

    // The dereference relies on the assertion above, which has already seen a drop reported.
    const QUrl url = *dropped();
    ASSERT_TRUE(url.isLocalFile()) << url.toString();
    // The target must have been given the very file the manager names for this pin, and the next
    // check reads that file back to compare its pixels.
    EXPECT_EQ(url, manager->dragFileURL(manager->pinIDs().first()));
    EXPECT_EQ(QImage(url.toLocalFile(), "PNG").convertToFormat(QImage::Format_ARGB32), image);
}

} // namespace

} // namespace PinDesktopTestFile
