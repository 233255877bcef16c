// What drag snapping asks of the display at every press, on an X server of
// the test's own that it can freeze: the pointer watch reports presses in
// order with where the pointer was, and the front application is known, and
// neither holds the thread up waiting on the server.
#include "framework/permissions/PrivateXServer.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11GlobalInputMonitor.h"
#include "platform/x11/X11Workspace.h"
#include "support/TempHome.h"
#include "support/TestPointer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <future>
#include <thread>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DragSnapPlatformDesktopTestFile {

namespace {

struct Seen {
    bool pressed;
    Qt::MouseButton button;
    QPoint at;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* os)
{
    *os << (seen.pressed ? "press " : "release ") << int(seen.button) << " at " << seen.at.x() << "," << seen.at.y();
}

// Runs `start` with $DISPLAY naming the private server.
template<typename Start>
auto onServer(const PrivateXServer& server, Start&& start)
{
    const QByteArray desktop = qgetenv("DISPLAY");
    qputenv("DISPLAY", server.display());
    auto started = start();
    qputenv("DISPLAY", desktop);
    return started;
}

// Freezes the server for a while, waking it after 3 s should the thread get
// stuck waiting on it; `during` runs while it is frozen.
template<typename During>
void whileFrozen(PrivateXServer& server, During&& during)
{
    server.stop();
    std::promise<void> resumed;
    std::thread wake([&server, done = resumed.get_future()] {
        if (done.wait_for(std::chrono::seconds(3)) == std::future_status::timeout)
            server.resume();
    });
    during();
    server.resume();
    resumed.set_value();
    wake.join();
}

} // namespace

TEST(DragSnapPlatformOnDesktop, PressesComeInOrderWithThePointerAndTakingThemInNeverWaitsOnTheServer)
{
    PrivateXServer server;
    ASSERT_TRUE(server.running());
    X11GlobalInputMonitor monitor;
    ASSERT_TRUE(onServer(server, [&] { return monitor.start(); }));
    std::vector<Seen> seen;
    QObject::connect(&monitor, &GlobalInputMonitor::buttonPressed,
                     [&](Qt::MouseButton button, QPoint at) { seen.push_back({true, button, at}); });
    QObject::connect(&monitor, &GlobalInputMonitor::buttonReleased,
                     [&](Qt::MouseButton button, QPoint at) { seen.push_back({false, button, at}); });
    // Lets the monitor's start-up reads through first.
    QCoreApplication::processEvents();

    TestPointer pointer(server.display().constData());
    pointer.move(QPoint(23, 45));
    pointer.press();
    // Frozen with the raw press sent: the position it needs cannot come now.
    qint64 longest = 0;
    std::vector<Seen> frozenSeen;
    whileFrozen(server, [&] {
        QElapsedTimer frozen;
        frozen.start();
        while (frozen.elapsed() < 300) {
            QElapsedTimer call;
            call.start();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            longest = std::max(longest, call.elapsed());
        }
        frozenSeen = seen;
    });
    EXPECT_LT(longest, 1000) << "the thread waited on the frozen server";
    EXPECT_TRUE(frozenSeen.empty()) << "a press was reported without its position";

    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    pointer.move(QPoint(50, 12));
    pointer.release();
    pointer.press();
    pointer.release();
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen, (std::vector<Seen>{{true, Qt::LeftButton, {23, 45}},
                                       {false, Qt::LeftButton, {50, 12}},
                                       {true, Qt::LeftButton, {50, 12}},
                                       {false, Qt::LeftButton, {50, 12}}}));
}

TEST(DragSnapPlatformOnDesktop, TheFrontApplicationFollowsTheServersReportsAndIsAnsweredWithoutAskingIt)
{
    PrivateXServer server;
    ASSERT_TRUE(server.running());
    const std::unique_ptr<X11Workspace> workspace = onServer(server, [] { return X11Workspace::create(); });
    ASSERT_TRUE(workspace);
    // A window of this process, named active as a window manager names it.
    xcb_connection_t* c = xcb_connect(server.display().constData(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 8, 8, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t active = X11::atom(c, "_NET_ACTIVE_WINDOW");
    const auto makeActive = [&](xcb_window_t w) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, active, XCB_ATOM_WINDOW, 32, 1, &w);
        X11::reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    };
    const auto ownPID = std::optional(qint32(QCoreApplication::applicationPid()));
    makeActive(window);
    EXPECT_TRUE(waitUntil([&] { return workspace->frontmostApplicationPID() == ownPID; }));
    makeActive(XCB_NONE);
    EXPECT_TRUE(waitUntil([&] { return !workspace->frontmostApplicationPID(); }));
    makeActive(window);
    ASSERT_TRUE(waitUntil([&] { return workspace->frontmostApplicationPID() == ownPID; }));

    std::optional<qint32> frozenAnswer;
    qint64 elapsed = 0;
    whileFrozen(server, [&] {
        QElapsedTimer clock;
        clock.start();
        frozenAnswer = workspace->frontmostApplicationPID();
        elapsed = clock.elapsed();
    });
    EXPECT_LT(elapsed, 1000) << "the answer waited on the frozen server";
    EXPECT_EQ(frozenAnswer, ownPID);
    xcb_disconnect(c);
}

} // namespace DragSnapPlatformDesktopTestFile
