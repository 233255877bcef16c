// The X display probes on the test desktop (Xvfb + openbox) and on private
// servers without a window manager, without XTEST, or frozen.
#include "framework/PermissionDisplayProbe.h"
#include "framework/PermissionProbe.h"
#include "framework/RecentPermissionStatus.h"
#include "framework/permissions/PrivateXServer.h"
#include "framework/permissions/StatusPrinter.h"
#include "platform/x11/X11Connection.h"
#include "support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PermissionDisplayProbeOnDesktopTestFile {

namespace {

constexpr int kTimeoutMs = 1500;

// What a window manager announces: a window named by _NET_SUPPORTING_WM_CHECK
// on the root and on itself. It goes with the connection; the root's property stays.
class StandInWindowManager {
public:
    explicit StandInWindowManager(const QByteArray& display)
        : c_(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const xcb_window_t window = xcb_generate_id(c_);
        xcb_create_window(c_, 0, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                          nullptr);
        const xcb_atom_t check = X11::atom(c_, "_NET_SUPPORTING_WM_CHECK");
        for (xcb_window_t target : {window, root})
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, target, check, XCB_ATOM_WINDOW, 32, 1, &window);
        X11::reply(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); // round trip: all applied
    }
    ~StandInWindowManager() { leave(); }
    void leave()
    {
        if (c_)
            xcb_disconnect(c_);
        c_ = nullptr;
    }

private:
    xcb_connection_t* c_;
};

TEST(DisplayProbesOnDesktop, TestDesktopGrantsScreenAndInput)
{
    // Empty places.xDisplay: the probe follows $DISPLAY, the test desktop.
    const PermissionProbe probe(PermissionProbe::defaultPlaces());
    EXPECT_EQ(probe.status(Permission::screenRecording), PermissionStatus::granted);
    EXPECT_EQ(probe.status(Permission::accessibility), PermissionStatus::granted);
}

TEST(DisplayProbesOnDesktop, UnreachableDisplayDeniesBoth)
{
    for (const QByteArray& display : {QByteArray(":64999"), QByteArray("not a display")}) {
        EXPECT_EQ(screenReadingStatus(display, kTimeoutMs), PermissionStatus::denied) << display.constData();
        EXPECT_EQ(inputControlStatus(display, kTimeoutMs), PermissionStatus::denied) << display.constData();
    }
}

TEST(DisplayProbesOnDesktop, InputControlNeedsAWindowManagerThatAnswers)
{
    PrivateXServer server;
    ASSERT_TRUE(server.running());
    EXPECT_EQ(screenReadingStatus(server.display(), kTimeoutMs), PermissionStatus::granted);
    EXPECT_EQ(inputControlStatus(server.display(), kTimeoutMs), PermissionStatus::denied);

    StandInWindowManager manager(server.display());
    EXPECT_EQ(inputControlStatus(server.display(), kTimeoutMs), PermissionStatus::granted);

    // The root still names the check window, which is gone.
    manager.leave();
    EXPECT_EQ(inputControlStatus(server.display(), kTimeoutMs), PermissionStatus::denied);
}

TEST(DisplayProbesOnDesktop, InputControlNeedsXTest)
{
    PrivateXServer server({QStringLiteral("-extension"), QStringLiteral("XTEST")});
    ASSERT_TRUE(server.running());
    StandInWindowManager manager(server.display());
    EXPECT_EQ(inputControlStatus(server.display(), kTimeoutMs), PermissionStatus::denied);
    EXPECT_EQ(screenReadingStatus(server.display(), kTimeoutMs), PermissionStatus::granted);
}

// A server that stops answering must cost the caller the timeout, not a hang:
// its socket still takes the connection, the greeting never comes.
TEST(DisplayProbesOnDesktop, FrozenDisplayDeniesWithinTheTimeout)
{
    PrivateXServer server;
    ASSERT_TRUE(server.running());
    StandInWindowManager manager(server.display());
    server.stop();
    for (auto* probe : {&screenReadingStatus, &inputControlStatus}) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(probe(server.display(), 300), PermissionStatus::denied);
        EXPECT_LT(clock.elapsed(), 3000);
    }
    server.resume();
    EXPECT_EQ(inputControlStatus(server.display(), kTimeoutMs), PermissionStatus::granted);
}

int threadCount() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

int openDescriptorCount() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size()); }

// Polled every second or so, a display that never greets must not gather a
// stuck thread and socket per call.
TEST(DisplayProbesOnDesktop, PollingAFrozenDisplayKeepsNoMoreThreadsOrSockets)
{
    PrivateXServer server;
    ASSERT_TRUE(server.running());
    server.stop();
    const int threads = threadCount();
    const int descriptors = openDescriptorCount();
    for (int poll = 0; poll < 6; ++poll) {
        EXPECT_EQ(screenReadingStatus(server.display(), 100), PermissionStatus::denied);
        EXPECT_EQ(inputControlStatus(server.display(), 100), PermissionStatus::denied);
    }
    // At most one caller-less worker per probe waits on the frozen server.
    EXPECT_LE(threadCount() - threads, 2);
    EXPECT_LE(openDescriptorCount() - descriptors, 2);

    // Once the server answers again, the stranded workers let go and a probe sees it.
    server.resume();
    EXPECT_EQ(screenReadingStatus(server.display(), kTimeoutMs), PermissionStatus::granted);
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= threads && openDescriptorCount() <= descriptors; }));
}

// What a press handler asks: the last answer, probed again off the caller's
// thread once it is old, so neither a click nor a frozen display waits on it.
TEST(DisplayProbesOnDesktop, ARecentAnswerStandsInUntilItIsOldAndIsRenewedWithoutWaiting)
{
    PrivateXServer server;
    ASSERT_TRUE(server.running());
    StandInWindowManager manager(server.display());
    // Held by value: a renewal may outlive the test's locals.
    const auto probes = std::make_shared<std::atomic<int>>(0);
    const auto probe = [&](int timeoutMs) {
        return [probes, display = server.display(), timeoutMs] {
            ++*probes;
            return inputControlStatus(display, timeoutMs);
        };
    };

    {
        RecentPermissionStatus recent(probe(kTimeoutMs), std::chrono::hours(1));
        EXPECT_TRUE(recent.isGranted());
        manager.leave();
        for (int ask = 0; ask < 5; ++ask)
            EXPECT_TRUE(recent.isGranted());
        EXPECT_EQ(probes->load(), 1);
    }

    StandInWindowManager again(server.display());
    *probes = 0;
    RecentPermissionStatus recent(probe(3000), std::chrono::milliseconds(0));
    EXPECT_TRUE(recent.isGranted());
    server.stop();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(recent.isGranted());
    EXPECT_LT(clock.elapsed(), 1500) << "the caller waited for the frozen display";
    EXPECT_TRUE(waitUntil([&] { return !recent.isGranted(); }));
    EXPECT_GE(probes->load(), 2);
    // Gone while a renewal may still wait on the frozen display: the renewal keeps what it needs.
}

} // namespace

} // namespace PermissionDisplayProbeOnDesktopTestFile
