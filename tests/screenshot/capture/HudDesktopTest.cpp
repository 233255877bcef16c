// The all-in-one capture bar on a real desktop (Xvfb + openbox): it opens at
// the bottom centre of the work area without taking the focus, and Escape or a
// click in another application closes it while that application still gets them.
#include "screenshot/capture/HudFixture.h"
#include "recording/overlay/OtherApplication.h"

#include "screenshot/capture/AllInOneCaptureHUDLayout.h"
#include "screenshot/capture/AllInOneCaptureHUDView.h"
#include "support/X11Probe.h"

#include <QProcess>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace HudDesktopTestFile {

using namespace desktop;

namespace {

// Another application that prints every key and button it receives.
class EventCounter {
public:
    EventCounter()
    {
        process_.start(QStringLiteral("stdbuf"),
                       {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-name"),
                        QStringLiteral("brimora-event-counter"), QStringLiteral("-geometry"),
                        QStringLiteral("500x300+100+150"), QStringLiteral("-event"), QStringLiteral("keyboard"),
                        QStringLiteral("-event"), QStringLiteral("button")});
    }
    ~EventCounter()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

    bool bringToFront()
    {
        return activateFoundWindow({QStringLiteral("--name"), QStringLiteral("brimora-event-counter")}, window_);
    }
    quint32 window() const { return window_; }
    bool inFront() const { return activeWindow() == window_ && focusWindow() == window_; }

    // Events of the kind ("KeyPress", "ButtonPress") whose detail line holds the text.
    int count(const QString& kind, const QString& detail)
    {
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        int found = 0;
        for (const QString& block : output_.split(QStringLiteral("\n\n"))) {
            if (block.startsWith(kind) && block.contains(detail))
                ++found;
        }
        return found;
    }

private:
    QProcess process_;
    QString output_;
    quint32 window_ = 0;
};

class CaptureHUDOnDesktop : public ::testing::Test {
protected:
    X11Probe x11;
    EventCounter other;
    HudFixtureServices fixture;
    std::unique_ptr<AllInOneCaptureHUDController> hud;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        AllInOneCaptureHUDController::Services services = fixture.services();
        services.perform = [](Action, bool, CaptureTimerDelay) {};
        hud = std::make_unique<AllInOneCaptureHUDController>(std::move(services));
        ASSERT_TRUE(other.bringToFront());
        movePointer(geometryOnRoot(other.window()).center());
    }

    using Action = AllInOneCaptureHUDController::Action;

    quint32 panelWindow() const { return hud->panel() ? quint32(hud->panel()->winId()) : 0; }
    bool onScreen() const { return panelWindow() != 0 && x11.isViewable(panelWindow()); }
};

} // namespace

TEST_F(CaptureHUDOnDesktop, OpensAtTheBottomCentreAndEscapeElsewhereClosesItAndStillArrives)
{
    hud->show();
    ASSERT_TRUE(waitUntil([&] { return onScreen(); }));
    const QRect area = workArea();
    ASSERT_FALSE(area.isEmpty());
    const QRect expected = AllInOneCaptureHUDLayout::frame(hud->view()->sizeHint(), area);
    EXPECT_GE(expected.width(), 788);
    EXPECT_TRUE(waitUntil([&] { return geometryOnRoot(panelWindow()) == expected; }))
        << geometryOnRoot(panelWindow()).y() << " " << expected.y();
    EXPECT_EQ(area.y() + area.height() - (expected.y() + expected.height()), 34);
    EXPECT_TRUE(x11.netWmState(panelWindow()).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    const QString props = run(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(panelWindow()),
                                                        QStringLiteral("_NET_WM_DESKTOP")});
    EXPECT_TRUE(props.contains(QStringLiteral("4294967295"))) << props.toStdString();
    EXPECT_TRUE(holdsFor(500, [&] { return onScreen() && other.inFront(); }));

    // Another application has the keyboard: Escape closes the bar and still reaches it.
    const int escapesBefore = other.count(QStringLiteral("KeyPress"), QStringLiteral("Escape"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !hud->isVisible(); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return other.count(QStringLiteral("KeyPress"), QStringLiteral("Escape")) == escapesBefore + 1; }));
    EXPECT_FALSE(hud->monitorsInstalled());

    // Other keys leave it open.
    hud->show();
    ASSERT_TRUE(waitUntil([&] { return onScreen(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("a")});
    EXPECT_TRUE(waitUntil([&] { return other.count(QStringLiteral("KeyPress"), QStringLiteral("(keysym 0x61, a)")) == 1; }));
    EXPECT_TRUE(holdsFor(300, [&] { return hud->isVisible(); }));
    hud->hide();
}

TEST_F(CaptureHUDOnDesktop, AClickInAnotherApplicationClosesItAtOnceButAClickOnTheBarDoesNot)
{
    hud->show();
    ASSERT_TRUE(waitUntil([&] { return onScreen(); }));
    // Mapped first, then placed: the click waits for the bar's place, on the
    // screen and as the bar itself knows it (a click is judged by the latter).
    const QRect bar = AllInOneCaptureHUDLayout::frame(hud->view()->sizeHint(), workArea());
    ASSERT_TRUE(waitUntil([&] { return geometryOnRoot(panelWindow()) == bar; }));
    // A point of the bar between its rows, on no button.
    const QPoint onBar(bar.right() - 3, bar.center().y());
    ASSERT_TRUE(waitUntil([&] { return hud->panel() && hud->panel()->geometry().contains(onBar); }));
    movePointer(onBar);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(holdsFor(400, [&] { return hud->isVisible(); }));

    movePointer(geometryOnRoot(other.window()).center());
    const int pressesBefore = other.count(QStringLiteral("ButtonPress"), QStringLiteral("button 1"));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return !hud->isVisible(); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return other.count(QStringLiteral("ButtonPress"), QStringLiteral("button 1")) == pressesBefore + 1; }));
}

} // namespace HudDesktopTestFile
