// The window picker on a real 1920 × 1080 desktop with two overlapping windows
// of another client: the pointer on the overlap hovers the upper one, a click
// picks it, "Record Now" picks it to start at once, Escape and a click on no
// window pick nothing, "16:9 HD" resizes it; with no window of another client
// a toast says so.
#include "recording/overlay/OtherApplication.h"

#include "recording/picker/WindowPickerInfoCard.h"
#include "recording/picker/WindowPickerOverlay.h"
#include "recording/picker/WindowPickerOverlayView.h"
#include "support/ReviewPictures.h"
#include "support/X11Probe.h"
#include "ui/toast/StudioToastController.h"
#include "ui/toast/StudioToastView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowPickerOnDesktopTestFile {

using namespace desktop;
using namespace WindowPickerOverlay;

namespace {

using Pick = QFuture<std::optional<WindowPickResult>>;

// The window with its frame, as the window manager draws it.
QRect outerFrame(quint32 window)
{
    const QRect client = geometryOnRoot(window);
    const QString line
        = run(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(window), QStringLiteral("_NET_FRAME_EXTENTS")});
    // A window without the property gives a line with no "=", so the list has one empty entry and
    // the client rectangle alone is returned.
    const QStringList n = line.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (n.size() < 4)
        return client;
    // The property lists left, right, top, bottom, hence the index order 0, 2, 1, 3. With extents
    // 1, 1, 20, 5 a 400 × 300 client at (100, 100) becomes a 402 × 325 frame at (99, 80).
    return client.adjusted(-n[0].trimmed().toInt(), -n[2].trimmed().toInt(), n[1].trimmed().toInt(),
                           n[3].trimmed().toInt());
}

class WindowPickerOnDesktop : public ::testing::Test {
protected:
    X11Probe x11;
    QProcess client;
    quint32 lower = 0, upper = 0;
    // Handed to the picker so that this process's own windows are not offered.
    const qint32 ownPid = qint32(QCoreApplication::applicationPid());

    void SetUp() override { ASSERT_TRUE(x11.connected()) << "run under scripts/with-display"; }
    // Runs even when SetUp failed and no client was started. Waiting for the client to end matters
    // because the toast test needs a desktop without windows of another client.
    void TearDown() override
    {
        client.kill();
        client.waitForFinished(5000);
    }

    void startWindows()
    {
        client.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora-test-xclient"),
                     {QStringLiteral("overlapping")});
        // Lower is activated first and Upper second, which leaves Upper on top of the stack. The
        // tests rely on that order.
        ASSERT_TRUE(activateFoundWindow({QStringLiteral("--name"), QStringLiteral("^Lower$")}, lower));
        ASSERT_TRUE(activateFoundWindow({QStringLiteral("--name"), QStringLiteral("^Upper$")}, upper));
    }

    static QList<WindowPickerOverlayView*> views()
    {
        QList<WindowPickerOverlayView*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The visibility check leaves out a view that is hidden but not yet deleted, so an
            // empty list means the picker is closed on screen.
            if (auto* view = qobject_cast<WindowPickerOverlayView*>(widget); view && view->isVisible())
                found.append(view);
        }
        return found;
    }

    // Opens the picker and waits until it covers the screen.
    Pick open()
    {
        Pick pick = pickWindow(ownPid);
        // Qt may call a widget visible before the X server has mapped it, so both are checked.
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] {
            const auto shown = views();
            return !shown.isEmpty() && x11.isViewable(quint32(shown.first()->winId()));
        })) << "the picker did not open";
        return pick;
    }

    // Null while no picker is shown, so waiting conditions test it before they read from it.
    static WindowPickerInfoCard* card()
    {
        const auto shown = views();
        return shown.isEmpty() ? nullptr : shown.first()->card();
    }

    static void click(const QPoint& at)
    {
        movePointer(at);
        // The click goes through the X server to whatever lies under the pointer, so the picker
        // receives it as it would a user's.
        desktop::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }

    // The card must be showing, as it is not checked here. Gives null when no visible button has
    // exactly this text.
    static QAbstractButton* button(const QString& text)
    {
        for (QAbstractButton* b : card()->findChildren<QAbstractButton*>()) {
            if (b->isVisible() && b->text() == text)
                return b;
        }
        return nullptr;
    }

    std::optional<WindowPickResult> answer(const Pick& pick)
    {
        EXPECT_TRUE(waitUntil([&] { return pick.isFinished(); }, 5000));
        // Asking an unfinished future for its result would block, so a picker that never answers
        // fails the expectation above instead of hanging the run.
        return pick.isFinished() ? pick.result() : std::nullopt;
    }
};

} // namespace

TEST_F(WindowPickerOnDesktop, PicksTheUpperOfTwoOverlappingWindows)
{
    startWindows();
    // The last case below clicks at the fixed point (1800, 300), which has to lie on the screen
    // and clear of both windows.
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080));
    const QRect overlap = outerFrame(lower).intersected(outerFrame(upper));
    ASSERT_FALSE(overlap.isEmpty());
    // Near the overlap's top-left corner, away from the card in the window's middle.
    const QPoint onOverlap = overlap.topLeft() + QPoint(20, 20);
    movePointer(onOverlap);

    const struct {
        const char* name;
        // Each action looks its button up when it runs, since the card does not exist until the
        // picker has been opened for that case.
        std::function<void()> act;
        std::optional<WindowPickResult> expected;
    } cases[] = {
        {"a click on the hovered window", [&] { click(onOverlap); }, WindowPickResult{upper, false}},
        {"Record Now", [&] { click(button(QStringLiteral("Record Now"))->mapToGlobal(QPoint(10, 10))); },
         WindowPickResult{upper, true}},
        {"Select", [&] { click(button(QStringLiteral("Select"))->mapToGlobal(QPoint(10, 10))); },
         WindowPickResult{upper, false}},
        {"a click where no window is", [&] { click(QPoint(1800, 300)); }, std::nullopt},
    };
    for (const auto& c : cases) {
        // The case before left the pointer on a button or at (1800, 300), so it is brought back
        // before the next picker opens.
        movePointer(onOverlap);
        Pick pick = open();
        // The actions need the card in place with its buttons, and the card must belong to the
        // upper window for the expected ids to hold.
        ASSERT_TRUE(waitUntil([&] { return card() && card()->windowID() == upper; })) << c.name;
        c.act();
        EXPECT_EQ(answer(pick), c.expected) << c.name;
        EXPECT_TRUE(views().isEmpty()) << c.name;
    }

    // The pointer still rests at (1800, 300) from the last case, so Escape is tried here with no
    // window under it.
    Pick pick = open();
    ASSERT_TRUE(pressEscapeOnceGrabbed([&] { return pick.isFinished(); }));
    EXPECT_EQ(pick.result(), std::nullopt);
}

TEST_F(WindowPickerOnDesktop, APresetResizesTheHoveredWindowAndThePillFollows)
{
    startWindows();
    const QRect overlap = outerFrame(lower).intersected(outerFrame(upper));
    movePointer(overlap.topLeft() + QPoint(20, 20));
    Pick pick = open();
    ASSERT_TRUE(waitUntil([&] { return card() && card()->windowID() == upper; }));
    EXPECT_EQ(card()->sizePillText(), WindowPickerInfoCard::sizeText(QRectF(outerFrame(upper))));
    // Under openbox input control is granted, so the presets show.
    QAbstractButton* hd = button(QStringLiteral("16:9 HD"));
    ASSERT_NE(hd, nullptr) << "no resize presets";
    // Only "Record Now" leads with a symbol.
    EXPECT_EQ(button(QStringLiteral("Record Now"))->property("symbol").toString(), QStringLiteral("record.circle.fill"));
    EXPECT_EQ(button(QStringLiteral("Select"))->property("symbol").toString(), QString());
    EXPECT_EQ(hd->property("symbol").toString(), QString());
    EXPECT_TRUE(saveReviewPicture(*card(), QStringLiteral("recording"), QStringLiteral("window-picker-card.png")));
    click(hd->mapToGlobal(hd->rect().center()));
    // The preset applies to the frame, not the client area: with extents 1, 1, 20, 5 the client
    // itself would be 1278 × 695. The window manager resizes in its own time, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return outerFrame(upper).size() == QSize(1280, 720); }))
        << outerFrame(upper).width() << "x" << outerFrame(upper).height();
    EXPECT_TRUE(waitUntil([&] { return card() && card()->sizePillText() == QStringLiteral("1280 × 720"); }))
        << (card() ? card()->sizePillText().toStdString() : "no card");
    EXPECT_FALSE(pick.isFinished()) << "the picker stays open after a preset";
    ASSERT_TRUE(pressEscapeOnceGrabbed([&] { return pick.isFinished(); }));
    EXPECT_EQ(pick.result(), std::nullopt);
}

TEST_F(WindowPickerOnDesktop, NoWindowOfAnotherClientGivesAToastAndNothing)
{
    // Called directly because open() expects an overlay, and here the future finishes without one.
    Pick pick = pickWindow(ownPid);
    ASSERT_TRUE(waitUntil([&] { return pick.isFinished(); }, 5000));
    EXPECT_EQ(pick.result(), std::nullopt);
    EXPECT_TRUE(views().isEmpty());
    StudioToastView* toast = StudioToastController::shared().view();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->content().title, QStringLiteral("No shareable windows found."));
    EXPECT_EQ(toast->content().subtitle, QStringLiteral("Open an application window first and try again."));
}

} // namespace WindowPickerOnDesktopTestFile
