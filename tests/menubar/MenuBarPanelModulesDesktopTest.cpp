// The tray panel's banners, tiles and toggles on a real desktop: a capture
// starts only once the panel has left the screen, the record tile without
// screen access, a real recording's banner and tray form, keep-awake held
// through the session bus, pins, and the desktop-icon switch beside a
// temporary hide.
#include "PanelOnTray.h"

#include "framework/ToolIDs.h"
#include "app/TrayIcon.h"
#include "menubar/MenuBarPopoverWindow.h"
#include "menubar/panel/MenuBarBanners.h"
#include "menubar/panel/MenuBarPanel.h"
#include "menubar/panel/MenuBarQuickActions.h"
#include "menubar/panel/MenuBarUtilitiesModule.h"
#include "platform/linux/IdleInhibitKeepAwakeBackend.h"
#include "capture/AreaSelectionWindow.h"
#include "recording/overlay/OtherApplication.h"
#include "recording/session/RecordScreenTool.h"
#include "recording/session/RecordingStoreFixture.h"
#include "screenshot/capture/DeliveryFixture.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "shell/settings/ScriptedPermissionProbe.h"
#include "support/ReviewPictures.h"
#include "support/X11Probe.h"
#include "tools/dropshelf/DropShelfDesktop.h"
#include "tools/network/NetworkSpeedMonitorController.h"
#include "tools/utilities/UtilitiesDesktop.h"
#include "tools/utilities/UtilitiesFixture.h"
#include "ui/controls/StudioActionTile.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/pages/ElidedLabel.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MenuBarPanelModulesDesktopTestFile {

using namespace desktop;

namespace {

// The map and unmap notices of the root window's children, each stamped on
// arrival, read by a connection and thread of the test's own.
class RootMapWatch {
public:
    // One map or unmap event. The time is taken on this client when the reader thread receives it,
    // not on the server, so two stamps can be compared with each other but include delivery delay.
    struct Notice {
        quint8 type;
        quint32 window;
        std::chrono::steady_clock::time_point at;
    };

    // Selects the root's substructure events, makes the wake window, waits for the server to catch
    // up and then starts the reader. A watch sees nothing from before its construction, so it must
    // exist before the action whose notices are wanted.
    RootMapWatch() : connection_(xcb_connect(nullptr, nullptr))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        // A window of its own, where the end of the watch is sent.
        wake_ = xcb_generate_id(connection_);
        // An input-only window has no depth or border of its own, hence the copied depth and the
        // zero border width. It is never mapped, so it adds no map or unmap notice.
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, wake_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        // Asking for the input focus forces a round trip: once the reply is here, the server has
        // handled the requests before it. Without this the constructor could return while the
        // event mask was still in the output buffer, and an early unmap would be missed.
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        reader_ = std::thread([this] {
            // Blocks until an event comes, and ends on null if the connection breaks. libxcb hands
            // over each event as malloc'ed memory, so both ways through the body free it.
            while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
                // Tested before the event is looked at, so whichever event arrives after the flag
                // is set ends the thread; it need not be the client message itself.
                if (stop_) {
                    free(event);
                    return;
                }
                // Stamped before the lock is taken, so waiting for a reader of the list does not
                // shift the time.
                const auto now = std::chrono::steady_clock::now();
                // The top bit marks an event sent by another client rather than made by the
                // server. Masking it off lets both kinds compare equal to the plain type codes.
                const quint8 type = event->response_type & 0x7f;
                std::lock_guard lock(mutex_);
                if (type == XCB_MAP_NOTIFY)
                    notices_.push_back({type, reinterpret_cast<xcb_map_notify_event_t*>(event)->window, now});
                else if (type == XCB_UNMAP_NOTIFY)
                    notices_.push_back({type, reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window, now});
                free(event);
            }
        });
    }
    // Ends the reader in a fixed order: set the flag, send an event that wakes the blocked wait,
    // flush, join, disconnect. The connection may be closed only after the join, because the
    // thread is reading from it until then.
    ~RootMapWatch()
    {
        stop_ = true;
        xcb_client_message_event_t end{};
        end.response_type = XCB_CLIENT_MESSAGE;
        end.format = 32;
        end.window = wake_;
        // No event mask: the event goes to the window's own client, this one.
        xcb_send_event(connection_, false, wake_, 0, reinterpret_cast<const char*>(&end));
        // xcb buffers requests; unflushed, the wake event could stay in this process and the join
        // would wait for some unrelated event.
        xcb_flush(connection_);
        reader_.join();
        xcb_disconnect(connection_);
    }

    // The root's child that holds the window: the window itself, or the frame around it.
    quint32 topLevelOf(quint32 window) const
    {
        // Climbs one parent per round trip until the parent is the root. A null reply, as for a
        // window already destroyed, returns the last id reached, and a parent of 0 means the id
        // passed in was a root itself. The climb is needed because the root's substructure events
        // name its direct children alone, so a window inside a window manager's frame appears
        // there under the frame's id.
        for (;;) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
            if (!tree)
                return window;
            const quint32 parent = tree->parent;
            free(tree);
            if (parent == root_ || parent == 0)
                return window;
            window = parent;
        }
    }
    // Searches in order of arrival, so a window mapped twice gives its earlier time. Empty means
    // that no such notice has been read yet, not that none will come; a caller that needs one has
    // to poll.
    std::optional<std::chrono::steady_clock::time_point> first(quint8 type, quint32 window) const
    {
        std::lock_guard lock(mutex_);
        for (const Notice& notice : notices_)
            if (notice.type == type && notice.window == window)
                return notice.at;
        return std::nullopt;
    }

private:
    xcb_connection_t* connection_;
    quint32 root_ = 0;
    quint32 wake_ = 0;
    std::atomic<bool> stop_ = false;
    // Guards notices_, which the reader thread appends to while the test thread searches it.
    // Mutable so that the const lookup can lock it.
    mutable std::mutex mutex_;
    std::vector<Notice> notices_;
    std::thread reader_;
};

using panel::PanelOnTray;

// Stricter than selectionOverlay(): the window must also be exposed, so Qt has been told that it
// can be drawn. Visibility is tested first because a widget that was never shown may have no
// window handle to ask.
bool selectionOverlayUp()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.cbegin(), widgets.cend(), [](QWidget* widget) {
        auto* overlay = qobject_cast<AreaSelectionWindow*>(widget);
        return overlay && overlay->isVisible() && overlay->windowHandle()->isExposed();
    });
}

// Null when no overlay is visible. After selectionOverlayUp() has held, a visible one exists,
// which is why the caller uses the result without a check.
AreaSelectionWindow* selectionOverlay()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* overlay = qobject_cast<AreaSelectionWindow*>(widget); overlay && overlay->isVisible())
            return overlay;
    return nullptr;
}

// Closes the overlay when it is still up, with Escape once its grab holds.
void escapeIfUp()
{
    if (selectionOverlayUp()) {
        EXPECT_TRUE(desktop::pressEscapeOnceGrabbed([] { return !selectionOverlayUp(); })) << "the overlay stayed up";
    }
}

// Asks about the window through the X probe instead of Qt, whose isVisible() can be true before
// the window is mapped on the server. winId() creates the native window if there is none yet.
bool viewable(QWidget* window) { return serverProbe().isViewable(quint32(window->winId())); }

// ---- Captures, pins and the desktop icons ----

class MenuBarCaptureModulesOnDesktop : public DeliveryFixture {
protected:
    // Owned here and lent to the panel as raw pointers by modules(). Each test's panel is a local
    // of the test body, so it is gone before TearDown() resets these.
    std::unique_ptr<PinnedScreenshotManager> pins;
    std::unique_ptr<ScreenshotShortcutController> shots;
    DesktopIconHider hider{settings};

    void SetUp() override
    {
        // A fatal failure in SetUp() makes googletest skip the test body, so on another platform
        // plugin or without a tray no test goes on to click at windows that cannot be there.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under scripts/with-display";
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
        pins = makePins();
        shots = makeController();
    }
    void TearDown() override
    {
        shots.reset();
        pins.reset();
        // Objects given to deleteLater() wait for an event loop to delete them. Sending those
        // events here deletes them while the fixture's settings and views still exist, since
        // members are destroyed after TearDown().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MenuBarModuleServices modules()
    {
        MenuBarModuleServices m;
        m.pins = pins.get();
        m.screenshots = shots.get();
        m.lifecycle = &navigation.lifecycle;
        m.desktopHider = &hider;
        m.networkMonitor = &network;
        return m;
    }
    NetworkSpeedMonitorController network{{settings, views.l10n, views.theme, purgeCenter}};
};

} // namespace

// Measures the order on the X server, not in Qt: the watch records when the popover unmaps and
// when the overlay, or its frame, maps, and the test compares the two arrival times.
TEST_F(MenuBarCaptureModulesOnDesktop, PinAreaWaitsUntilThePanelHasLeftTheScreen)
{
    PanelOnTray panel(navigation.nav, modules());
    ASSERT_TRUE(panel.embedded());
    ASSERT_TRUE(panel.open());
    MenuBarCaptureEssentialsStrip* strip = panel.body()->captureStrip();
    ASSERT_TRUE(strip);
    // Picked by position; the text check that follows stops the test if the strip's order changes.
    StudioButton* pinArea = strip->buttons()[2];
    ASSERT_EQ(pinArea->text(), QStringLiteral("Pin Area"));

    // Started after the panel is open and before the click, so the first unmap recorded for the
    // popover belongs to this click.
    RootMapWatch watch;
    const quint32 popover = quint32(panel.popover()->winId());
    PanelOnTray::click(pinArea);
    ASSERT_TRUE(waitUntil(selectionOverlayUp));
    // An ASSERT leaves the test at once, so the overlay is closed from a scope guard. The guard is
    // declared after the panel and the watch and therefore runs before either is destroyed.
    const auto guard = qScopeGuard([] { escapeIfUp(); });
    const quint32 overlay = watch.topLevelOf(quint32(selectionOverlay()->winId()));
    const auto unmapped = watch.first(XCB_UNMAP_NOTIFY, popover);
    std::optional<std::chrono::steady_clock::time_point> mapped;
    // The overlay can be up in Qt before the reader thread has stored its map notice, so the
    // lookup is repeated until it succeeds.
    ASSERT_TRUE(waitUntil([&] { return (mapped = watch.first(XCB_MAP_NOTIFY, overlay)).has_value(); }));
    ASSERT_TRUE(unmapped) << "the panel left the screen";
    // Both stamps come from the same thread and the same steady clock. The cast drops fractions: a
    // gap of 64.9 ms counts as 64 and fails, 65.0 ms passes.
    const auto gapMs = std::chrono::duration_cast<std::chrono::milliseconds>(*mapped - *unmapped).count();
    EXPECT_GE(gapMs, 65) << "the overlay mapped " << gapMs << " ms after the panel unmapped";
    EXPECT_TRUE(captureToasts.isEmpty());
}

// Compares the body's height hint before, during and after two pins, so a banner that is hidden
// but still keeps its room in the layout fails the test.
TEST_F(MenuBarCaptureModulesOnDesktop, PinnedBannerCountsThePinsAndClosesThemAll)
{
    PanelOnTray panel(navigation.nav, modules());
    ASSERT_TRUE(panel.embedded());
    ASSERT_TRUE(panel.open());
    MenuBarPinnedBannerModule* banner = panel.body()->pinnedBanner();
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->isVisible()) << "no pins, no banner";
    const int heightWithout = panel.body()->sizeHint().height();

    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    pins->pin(image);
    pins->pin(image);
    ASSERT_TRUE(panel.open());
    // Fetched again after the panel is opened anew, because the earlier pointer may belong to a
    // body that has since been replaced.
    banner = panel.body()->pinnedBanner();
    EXPECT_TRUE(waitUntil([&] { return banner->isVisible(); }));
    EXPECT_EQ(banner->title()->text(), QStringLiteral("Pinned Screenshots · 2"));
    EXPECT_GT(panel.body()->sizeHint().height(), heightWithout);

    PanelOnTray::click(banner->closeAllButton());
    ASSERT_TRUE(waitUntil([&] { return pins->pinnedCount() == 0; }));
    EXPECT_TRUE(panel.popover()->isVisible()) << "closing the pins keeps the panel open";
    EXPECT_TRUE(waitUntil([&] { return !banner->isVisible(); }));
    EXPECT_EQ(panel.body()->sizeHint().height(), heightWithout) << "a hidden banner takes no room";
}

// Puts both reasons for hiding in force, manual and temporary, then turns the manual one off at
// the switch. The temporary one must survive with its depth still 1 and its covers still on the
// screen.
TEST_F(MenuBarCaptureModulesOnDesktop, DesktopIconSwitchLeavesATemporaryHideInForce)
{
    PanelOnTray panel(navigation.nav, modules());
    ASSERT_TRUE(panel.embedded());
    // Set before the panel opens, so that the switch is built in its checked state.
    hider.setManualHidden(true);
    hider.beginTemporaryHide();
    // Undoes both hides even when an ASSERT ends the test early; otherwise the desktop would stay
    // covered while the rest of the test is torn down.
    const auto ending = qScopeGuard([&] {
        hider.endTemporaryHide();
        hider.setManualHidden(false);
    });
    ASSERT_FALSE(hider.overlayWindows().isEmpty()) << "the window manager keeps the covers below";
    ASSERT_TRUE(panel.open());
    MenuBarQuickTogglesModule* toggles = panel.body()->quickToggles();
    ASSERT_TRUE(toggles);
    // Held weakly: the panel lets its body go when it closes.
    QPointer<StudioSwitch> desktopIcons = toggles->switches()[3];
    EXPECT_EQ(toggles->titles()[3]->text(), QStringLiteral("Hide Desktop Icons"));
    EXPECT_EQ(toggles->titles()[0]->text(), QStringLiteral("Hide Taskbar Entry"));
    EXPECT_TRUE(desktopIcons->isChecked());

    PanelOnTray::click(desktopIcons);
    ASSERT_TRUE(waitUntil([&] { return !hider.state().manualHidden; }));
    ASSERT_TRUE(desktopIcons) << "the panel closed on the switch's click";
    EXPECT_FALSE(desktopIcons->isChecked());
    EXPECT_EQ(hider.state().temporaryHideDepth, 1);
    // Taken after the click, so these are the covers that the temporary hide keeps up by itself.
    const QList<QWidget*> covers = hider.overlayWindows();
    ASSERT_FALSE(covers.isEmpty());
    for (QWidget* cover : covers)
        EXPECT_TRUE(waitUntil([&] { return viewable(cover); })) << "the icons stay hidden until the recording ends";

    // Writing the value the hider already has rebuilds nothing; a change made
    // elsewhere (the settings, a shortcut) shows on the switch.
    const quint64 generation = hider.rebuildGeneration();
    QSignalSpy changes(&hider, &DesktopIconHider::stateChanged);
    hider.setManualHidden(false);
    EXPECT_EQ(hider.rebuildGeneration(), generation);
    EXPECT_EQ(changes.count(), 0);
    hider.setManualHidden(true);
    ASSERT_TRUE(desktopIcons) << "the panel closed";
    // The pointer is tested again inside the condition because the panel could close, and take the
    // switch with it, while the wait is running.
    EXPECT_TRUE(waitUntil([&] { return desktopIcons && desktopIcons->isChecked(); }));
}

namespace {

// ---- The record tile and the recording banner ----

class MenuBarRecordingModulesOnDesktop : public RecordingStoreFixture {
protected:
    ToolRegistry tools;
    UtilitiesFixture utilities;
    // Built from utilities, so it has to be declared after it: members are initialised in the
    // order of declaration.
    std::unique_ptr<KeepAwakeController> keepAwake = utilities.keepAwake(false);
    // Installed while the fixture is constructed, before SetUp() and launch(), and taken out in
    // TearDown(). A test chooses the answers with grantAll() or grantAllBut() before it clicks the
    // tile.
    std::shared_ptr<ScriptedPermissionProbe> probe = ScriptedPermissionProbe::install();

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under scripts/with-display";
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    }
    void TearDown() override
    {
        // The store is null when the test ended before launch(). Otherwise a recording or a start
        // may still be running after a failed ASSERT, so it is stopped and waited out. The phase
        // alone is not enough, since a start can be under way while the phase is still idle.
        if (store) {
            store->stopRecording();
            waitUntil([&] { return store->state().phase() == Phase::idle && !store->isStartUnderWay(); }, 20000);
        }
        ScriptedPermissionProbe::uninstall();
    }
    using Phase = RecordingSessionStore::Phase;

    // Makes the store and registers the recording tool with a plain pointer to it. Call it before
    // modules(), which passes on whatever the store pointer holds at that moment.
    RecordingSessionStore& launch()
    {
        RecordingSessionStore& s = makeStore();
        tools.install(std::make_shared<RecordScreenTool>(&s));
        tools.startToolModules();
        // The options are read, changed and written back as a whole, so the fields not named here
        // keep their values.
        RecordingSetup::Options options = s.setup().options();
        options.includeSystemAudio = false;
        s.setup().setOptions(options);
        return s;
    }
    MenuBarModuleServices modules()
    {
        MenuBarModuleServices m;
        m.recording = store.get();
        return m;
    }
};

} // namespace

TEST_F(MenuBarRecordingModulesOnDesktop, RecordScreenWithoutScreenAccessShowsTheRecordPage)
{
    RecordingSessionStore& s = launch();
    probe->grantAllBut(Permission::screenRecording);
    PanelOnTray panel(navigation.nav, modules());
    ASSERT_TRUE(panel.embedded());
    ASSERT_TRUE(panel.open());
    StudioActionTile* record = panel.body()->quickActions()->recordTile();
    ASSERT_EQ(record->title(), QStringLiteral("Record Screen"));

    PanelOnTray::click(record);
    ASSERT_TRUE(waitUntil([&] { return navigation.nav.selection() == SidebarSelection::tool(ToolID::recordScreen); }));
    // Either answer will do: the selection can change before the main window is up, and the
    // request to open it is then still pending.
    EXPECT_TRUE(navigation.nav.isMainWindowVisible() || navigation.nav.pendingOpenMainWindow());
    EXPECT_TRUE(waitUntil([&] { return !panel.popover()->isVisible(); })) << "the panel closes for the Studio";
    // That something does not happen cannot be waited for, so the condition must hold over a whole
    // stretch of time. It covers a start under way as well as a phase that has left idle.
    EXPECT_TRUE(holdsFor(500, [&] { return s.state().phase() == Phase::idle && !s.isStartUnderWay(); }))
        << "no recording starts";
}

// Takes one recording through countdown, recording, pause and stop, and reopens the panel after
// each step to compare the banner with the store. The tray's tooltip and the record tile's title
// are checked along the way.
TEST_F(MenuBarRecordingModulesOnDesktop, BannerFollowsARealRecordingThroughPauseAndStop)
{
    RecordingSessionStore& s = launch();
    probe->grantAll();
    RecordingSetup::Options options = s.setup().options();
    // A countdown long enough for the panel to be opened again and read while the store is still
    // counting down.
    options.countdownSeconds = 3;
    s.setup().setOptions(options);
    PanelOnTray panel(navigation.nav, modules());
    ASSERT_TRUE(panel.embedded());
    panel.tray().followStatus(s, *keepAwake);

    // The body is built afresh at each showing: look the banner up each time.
    const auto banner = [&] { return panel.body() ? panel.body()->recordingBanner() : nullptr; };
    // Empty while the banner is missing or hidden, so waiting for a given title also waits for the
    // banner to be visible.
    const auto title = [&] { return banner() && banner()->isVisible() ? banner()->title()->text() : QString(); };

    // The record tile closes the panel and starts the count.
    ASSERT_TRUE(panel.open());
    PanelOnTray::click(panel.body()->quickActions()->recordTile());
    ASSERT_TRUE(waitUntil([&] { return s.state().phase() == Phase::countingDown; }));
    ASSERT_TRUE(panel.open());
    EXPECT_EQ(title(), QStringLiteral("Starting…"));
    EXPECT_FALSE(banner()->pauseButton()->isVisible());
    EXPECT_FALSE(banner()->stopButton()->isVisible());

    ASSERT_TRUE(waitUntil([&] { return s.state().phase() == Phase::recording; }, 30000));
    // Waits for the first full second, so that the comparison below is not satisfied by a label
    // still showing its initial zero.
    ASSERT_TRUE(waitUntil([&] { return s.state().elapsedSeconds() >= 1; }));
    ASSERT_TRUE(panel.open());
    EXPECT_TRUE(waitUntil([&] { return title() == QStringLiteral("Recording Screen"); }));
    // Pads the seconds to two digits in base ten: 1 becomes 00:01 and 12 becomes 00:12. The
    // minutes are written as a fixed 00, so this check belongs in the first minute of the
    // recording.
    EXPECT_EQ(banner()->elapsed()->text(),
              QStringLiteral("00:%1").arg(s.state().elapsedSeconds(), 2, 10, QLatin1Char('0')));
    EXPECT_TRUE(panel.tray().icon().toolTip().startsWith(QStringLiteral("Brimora Recording")))
        << panel.tray().icon().toolTip().toStdString();
    EXPECT_EQ(panel.body()->quickActions()->recordTile()->title(), QStringLiteral("Stop Recording"));

    PanelOnTray::click(banner()->pauseButton());
    ASSERT_TRUE(waitUntil([&] { return s.state().isPaused(); }));
    ASSERT_TRUE(panel.open());
    EXPECT_EQ(title(), QStringLiteral("Recording Paused"));
    EXPECT_EQ(banner()->pauseButton()->text(), QStringLiteral("Resume"));

    // Stopped from the paused state, without resuming first.
    PanelOnTray::click(banner()->stopButton());
    ASSERT_TRUE(waitUntil([&] { return s.state().phase() == Phase::idle && !s.isStartUnderWay(); }, 30000));
    ASSERT_TRUE(panel.open());
    EXPECT_TRUE(waitUntil([&] { return !banner()->isVisible(); }));
    EXPECT_EQ(panel.tray().icon().toolTip(), QStringLiteral("Brimora"));
}

namespace {

// ---- Keep-awake ----

class MenuBarKeepAwakeOnDesktop : public ::testing::Test, protected UtilitiesFixture {
protected:
    BareNavigation navigation;

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under scripts/with-display";
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    }
    // Builds the controller on the session-bus backend, where the tests without a display use the
    // fixture's own. The factory for the sleep watch returns an empty pointer, so no such watch
    // takes part.
    std::unique_ptr<KeepAwakeController> heldThroughTheBus()
    {
        KeepAwakeController::Services services{toasts, view.l10n, view.theme, *battery, *provider};
        services.makeWakeWatch = [] { return std::unique_ptr<SleepWakeWatch>(); };
        return std::make_unique<KeepAwakeController>(view.store, std::make_unique<IdleInhibitKeepAwakeBackend>(), true,
                                                     services);
    }
};

// Opens the menu of a tile's chevron and chooses the item with that text;
// shownItems learns what the menu held.
bool chooseFromMenu(MenuBarUtilityTile* tile, const QString& text, QStringList& shownItems)
{
    PanelOnTray::click(tile->chevron());
    QMenu* menu = tile->menu();
    // The menu must be mapped on the server before the click, since the click goes to a point on
    // the screen.
    if (!waitUntil([&] { return menu->isVisible() && viewable(menu); }))
        return false;
    for (QAction* action : menu->actions())
        shownItems << action->text();
    for (QAction* action : menu->actions())
        if (action->text() == text) {
            PanelOnTray::click(menu->mapToGlobal(menu->actionGeometry(action).center()));
            return waitUntil([&] { return !menu->isVisible(); });
        }
    return false;
}

} // namespace

TEST_F(MenuBarKeepAwakeOnDesktop, FifteenMinutesFromTheMenuCountDownInBannerAndTile)
{
    // Declared before the controller and so destroyed after it: the process is still there if the
    // controller lets go of its hold on destruction.
    FakeScreenSaverProcess saver;
    ASSERT_TRUE(saver.ready());
    const auto keepAwake = heldThroughTheBus();
    const auto picker = colorPicker(false);
    MenuBarModuleServices modules;
    modules.keepAwake = keepAwake.get();
    modules.colorPicker = picker.get();
    // Declared after the controller and the picker it borrows through modules, so it is destroyed
    // before them.
    PanelOnTray panel(navigation.nav, modules);
    ASSERT_TRUE(panel.embedded());
    ASSERT_TRUE(panel.open());
    // The body is built afresh at each showing: look its sections up each time.
    const auto banner = [&] { return panel.body() ? panel.body()->keepAwakeBanner() : nullptr; };
    const auto tiles = [&] { return panel.body() ? panel.body()->utilities() : nullptr; };
    const auto bannerLine = [&] { return banner() && banner()->isVisible() ? banner()->statusLabel()->text() : QString(); };
    ASSERT_TRUE(banner() && tiles());
    EXPECT_FALSE(banner()->isVisible());

    // What both show at the moment the hold begins.
    QStringList shownAtStart;
    // The context object of the connection. It is destroyed before shownAtStart, declared above
    // it, which ends the connection while everything the lambda captures still exists.
    QObject watcher;
    // Reads the texts inside the signal because a read after the wait might already see 14:59. Qt
    // runs slots in the order they were connected, so those the open body connected earlier have
    // run by now. The isEmpty() test keeps the first reading.
    QObject::connect(keepAwake.get(), &KeepAwakeController::stateChanged, &watcher, [&] {
        if (keepAwake->isActive() && shownAtStart.isEmpty() && banner())
            shownAtStart = {banner()->statusLabel()->text(), tiles()->keepAwakeText()};
    });
    // No battery here: the menu holds the six durations alone.
    QStringList items;
    ASSERT_TRUE(chooseFromMenu(tiles()->keepAwakeTile(), QStringLiteral("15 min"), items));
    EXPECT_EQ(items, (QStringList{QStringLiteral("15 min"), QStringLiteral("30 min"), QStringLiteral("1 hour"),
                                  QStringLiteral("2 hours"), QStringLiteral("5 hours"), QStringLiteral("Until turned off")}));
    ASSERT_TRUE(waitUntil([&] { return keepAwake->isActive(); }));
    EXPECT_EQ(shownAtStart, (QStringList{QStringLiteral("Active · 15:00 left"), QStringLiteral("Keep Awake · 15:00")}));
    EXPECT_TRUE(waitUntil([&] { return saver.calls().join(QLatin1Char(' ')).contains(QStringLiteral("Inhibit")); }))
        << saver.calls().join(", ").toStdString();
    EXPECT_TRUE(waitUntil([&] { return toastTitle() == QStringLiteral("Keep Awake turned on"); }));
    ASSERT_TRUE(panel.open());
    // Both count down under the fifteen minutes: the tile's text is worked out
    // when read, the banner's line once a second, so the banner may be one
    // second behind. Which second depends on how long the toast and the panel
    // took on a loaded machine.
    const auto secondsLeft = [](const QString& text, const QString& pattern) {
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
        return m.hasMatch() ? m.captured(1).toInt() * 60 + m.captured(2).toInt() : -1;
    };
    // Requires the banner to be under 900 seconds, so it must have ticked at least once. With the
    // tile at 897 the banner may read 897 or 898; 899 fails. A tile that does not match gives -1
    // and is refused outright.
    const auto counted = [&] {
        const int tile = secondsLeft(tiles()->keepAwakeText(), QStringLiteral("^Keep Awake · (\\d+):(\\d\\d)$"));
        const int line = secondsLeft(bannerLine(), QStringLiteral("^Active · (\\d+):(\\d\\d) left$"));
        return tile >= 0 && line < 15 * 60 && (line == tile || line == tile + 1);
    };
    EXPECT_TRUE(waitUntil(counted, 3000)) << bannerLine().toStdString() << " / " << tiles()->keepAwakeText().toStdString();

    // The tile is too narrow for the title and the countdown: it shows the countdown whole.
    const QString drawn = tiles()->keepAwakeTile()->mainButton()->shownText();
    EXPECT_FALSE(drawn.contains(QChar(0x2026))) << drawn.toStdString();
    // The title may be dropped but the time must be complete. Minutes 14 and 15 are both accepted,
    // because the button may be drawn before or after the first tick.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^(Keep Awake · )?1[45]:\\d\\d$")).match(drawn).hasMatch())
        << drawn.toStdString();

    // The menu ticks the running duration, and the tick is drawn.
    {
        PanelOnTray::click(tiles()->keepAwakeTile()->chevron());
        QMenu* menu = tiles()->keepAwakeTile()->menu();
        ASSERT_TRUE(waitUntil([&] { return menu->isVisible() && viewable(menu); }));
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 6);
        EXPECT_TRUE(actions[0]->isChecked());
        const QImage shown = menu->grab().toImage();
        saveReviewPicture(*menu, QStringLiteral("menubar"), QStringLiteral("keep-awake-menu-ticked.png"));
        // The gutter before each label: the ticked row's holds the mark, the next row's nothing.
        const auto gutterInk = [&](QAction* action) {
            const QRect row = menu->actionGeometry(action);
            // Sampled near the right end of the same row, so a highlighted row is compared with
            // its own background.
            const QColor background = shown.pixelColor(row.right() - 2, row.center().y());
            int ink = 0;
            for (int y = row.top() + 2; y < row.bottom() - 1; ++y)
                for (int x = row.left() + 2; x < row.left() + row.height(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    // The comparison adds 1 or 0. With a background lightness of 240, a pixel at
                    // 40 counts, while a faint edge at 200 differs by 40 and does not.
                    ink += std::abs(c.lightness() - background.lightness()) > 60 && c.alpha() == 255;
                }
            return ink;
        };
        EXPECT_GT(gutterInk(actions[0]), 10);
        EXPECT_EQ(gutterInk(actions[1]), 0);
        menu->close();
        ASSERT_TRUE(panel.open());
    }

    // The selected chip starts the fifteen minutes over, without a toast.
    const std::optional<QDateTime> firstEnd = keepAwake->endDate();
    const QUuid toastBefore = toasts.currentToken();
    ASSERT_TRUE(panel.open());
    PanelOnTray::click(banner()->chips().first());
    // An empty optional compares less than any date, so a hold that ended instead of starting over
    // would not satisfy this wait.
    ASSERT_TRUE(waitUntil([&] { return keepAwake->endDate() > firstEnd; }));
    EXPECT_EQ(keepAwake->activeDuration(), KeepAwakeDuration::minutes15);
    EXPECT_EQ(toasts.currentToken(), toastBefore);

    ASSERT_TRUE(panel.open());
    PanelOnTray::click(banner()->stopButton());
    ASSERT_TRUE(waitUntil([&] { return !keepAwake->isActive(); }));
    EXPECT_TRUE(waitUntil([&] { return toastTitle() == QStringLiteral("Keep Awake turned off"); }));
    ASSERT_TRUE(panel.open());
    EXPECT_TRUE(waitUntil([&] { return !banner()->isVisible(); }));
    EXPECT_EQ(tiles()->keepAwakeText(), QStringLiteral("Keep Awake"));
}


namespace {

// ---- The drop shelf's stash ----

class MenuBarStashOnDesktop : public ::testing::Test, protected DesktopShelf {
protected:
    BareNavigation navigation;
    QTemporaryDir folder;
    QList<QUrl> files;

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under scripts/with-display";
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
        // Real files on disk, so that the test can check they survive the clearing. The order
        // matters: the banner names the first one. The temporary folder removes them with the
        // fixture.
        for (const char* name : {"report.pdf", "notes.txt", "photo.png"}) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            files << QUrl::fromLocalFile(file.fileName());
        }
    }
    MenuBarModuleServices modules()
    {
        MenuBarModuleServices m;
        m.dropShelf = shelf.get();
        return m;
    }
    // Needs both halves: the placement's stage by itself does not tell whether the shelf is on the
    // screen.
    bool showingStash() const { return onScreen() && shelf->placement().stage().kind() == ShelfStage::Kind::stash; }
};

} // namespace

// Stashes files twice. The first round opens the shelf from the banner and clears while the shelf
// is up; the second clears with the shelf already hidden.
TEST_F(MenuBarStashOnDesktop, BannerNamesTheStashOpensTheShelfAndClearsIt)
{
    PanelOnTray panel(navigation.nav, modules());
    ASSERT_TRUE(panel.embedded());
    ASSERT_TRUE(panel.open());
    ASSERT_TRUE(panel.body()->stashBanner());
    EXPECT_FALSE(panel.body()->stashBanner()->isVisible()) << "an empty stash has no banner";

    shelf->stash().stashFiles(files);
    ASSERT_TRUE(waitUntil([&] { return showingStash(); }));
    // Stashing brought the shelf up. It is hidden and seen to be gone, so that its next appearance
    // can be put down to the banner's button.
    shelf->placement().hide(false);
    ASSERT_TRUE(waitUntil([&] { return !onScreen(); }));
    ASSERT_TRUE(panel.open());
    // Held weakly: a panel that closes takes its banner with it.
    QPointer<MenuBarStashBannerModule> banner = panel.body()->stashBanner();
    ASSERT_TRUE(waitUntil([&] { return banner && banner->isVisible(); }));
    EXPECT_EQ(banner->title()->text(), QStringLiteral("File Stash · 3 files"));
    // The first name and the count of the others: three files give +2. The single file stashed
    // later has no suffix.
    EXPECT_EQ(banner->firstFile()->text(), QStringLiteral("report.pdf +2"));

    // "Open Shelf" closes the panel first, then the shelf shows the stash.
    PanelOnTray::click(banner->openShelfButton());
    ASSERT_TRUE(waitUntil([&] { return showingStash(); }));
    EXPECT_TRUE(waitUntil([&] { return !panel.popover()->isVisible(); }));

    // Clearing while the shelf shows the stash empties it and hides the shelf; the panel stays.
    ASSERT_TRUE(panel.open());
    banner = panel.body()->stashBanner();
    PanelOnTray::click(banner->clearButton());
    ASSERT_TRUE(waitUntil([&] { return shelf->stash().stashState().urls.isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return !onScreen(); }));
    EXPECT_TRUE(panel.popover()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return banner && !banner->isVisible(); })) << "the banner stays in the open panel, hidden";
    for (const QUrl& file : files)
        EXPECT_TRUE(QFileInfo::exists(file.toLocalFile())) << "clearing forgets the files, never removes them";

    // With the shelf on another stage or hidden, clearing only empties the list.
    shelf->stash().stashFiles(files.mid(0, 1));
    ASSERT_TRUE(waitUntil([&] { return showingStash(); }));
    shelf->placement().hide(false);
    ASSERT_TRUE(waitUntil([&] { return !onScreen(); }));
    ASSERT_TRUE(panel.open());
    banner = panel.body()->stashBanner();
    ASSERT_TRUE(waitUntil([&] { return banner && banner->isVisible(); }));
    EXPECT_EQ(banner->firstFile()->text(), QStringLiteral("report.pdf"));
    // Called directly rather than by a click, and checked without a wait: the list has to be empty
    // when the call returns.
    banner->clearStash();
    EXPECT_TRUE(shelf->stash().stashState().urls.isEmpty());
    EXPECT_FALSE(onScreen());
}

} // namespace MenuBarPanelModulesDesktopTestFile
