// The clipboard history popup on a hot key: an XTest Super+V to the clipboard
// service running in this process, timed until the X server maps the popup's
// top-level window; side by side with the running copyq server's window shown
// by `copyq show`, timed from spawning that client (its start-up included)
// until the window is mapped. 20 runs each after one untimed warm-up, closed
// between runs; the medians and their ratio.
//   scripts/with-display build/bin/brimora-bench clipboardPopup [--runs N]

#include "BenchRegistry.h"
#include "OnDisplay.h"
#include "PeerTiming.h"

#include "platform/SystemClipboard.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "platform/x11/X11HotKeyKeymap.h"
#include "tools/clipboard/ClipboardManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace peertiming;

namespace {

constexpr qint64 mappedWithinMs = 10000;

// Watches the root window for top-level maps and unmaps on a connection of
// its own, so it sees the popup the same way whichever client made it.
class MapWatch {
public:
    MapWatch()
        : c_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        auto* reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr);
        pidAtom_ = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        xcb_flush(c_);
    }
    ~MapWatch() { xcb_disconnect(c_); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool ok() const { return !xcb_connection_has_error(c_) && pidAtom_ != XCB_ATOM_NONE; }
    xcb_connection_t* connection() const { return c_; }

    void drain()
    {
        xcb_flush(c_);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }

    // The next top-level window mapped that holds a window of the process (the
    // window itself or the frame the window manager put around it), serving
    // this process's events meanwhile; 0 when none came in time.
    xcb_window_t nextMapOf(qint64 pid, qint64 timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                xcb_window_t window = XCB_WINDOW_NONE;
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (map->event == root_ && !map->override_redirect)
                        window = map->window;
                }
                std::free(event);
                if (window != XCB_WINDOW_NONE && holdsWindowOf(window, pid))
                    return window;
            }
            if (xcb_connection_has_error(c_))
                return XCB_WINDOW_NONE;
        }
        return XCB_WINDOW_NONE;
    }

    // Serves this process's events until the window is no longer viewable
    // (or gone, as a frame the window manager drops); false after the timeout.
    bool waitUnmapped(xcb_window_t window, qint64 timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            auto* attributes =
                xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable)
                return true;
            QThread::msleep(2);
        }
        return false;
    }

private:

    bool ownedBy(xcb_window_t window, qint64 pid)
    {
        auto* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool owned = reply && xcb_get_property_value_length(reply) == 4
                           && *static_cast<const quint32*>(xcb_get_property_value(reply)) == quint32(pid);
        std::free(reply);
        return owned;
    }

    bool holdsWindowOf(xcb_window_t window, qint64 pid)
    {
        if (ownedBy(window, pid))
            return true;
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr);
        bool held = false;
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !held; ++i)
                held = ownedBy(children[i], pid);
        }
        std::free(tree);
        return held;
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};

bool copyWithXclip(const QString& text)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForStarted(5000))
        return false;
    xclip.write(text.toUtf8());
    xclip.closeWriteChannel();
    // xclip stays behind to serve the selection; its parent exits at once.
    return xclip.waitForFinished(5000) && xclip.exitCode() == 0;
}

template <typename Condition>
bool serveUntil(Condition&& condition, qint64 timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void report(QTextStream& out, const QString& label, const std::vector<double>& ms)
{
    double sum = 0;
    for (double value : ms)
        sum += value;
    const auto [low, high] = std::minmax_element(ms.begin(), ms.end());
    out << QStringLiteral("  %1 median %2 ms, mean %3 ms, min %4 ms, max %5 ms\n")
               .arg(label, -44)
               .arg(median(ms), 0, 'f', 2)
               .arg(sum / double(ms.size()), 0, 'f', 2)
               .arg(*low, 0, 'f', 2)
               .arg(*high, 0, 'f', 2);
}

int run(const QStringList& arguments)
{
    if (const auto code = rerunOnDisplay(QStringLiteral("clipboardPopup"), arguments, true))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString copyq = QStandardPaths::findExecutable(QStringLiteral("copyq"));
    if (copyq.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        err << "clipboardPopup: needs copyq and xclip (bench/install-peers)\n";
        return 2;
    }
    const int runs = runsFrom(arguments, 20);
    MapWatch watch;
    if (!watch.ok()) {
        err << "clipboardPopup: no X connection for the map events\n";
        return 2;
    }
    xcb_connection_t* keys = watch.connection();
    const auto keymap = X11HotKeyKeymap::read(keys);
    const auto super = keymap ? keymap->keycodeFor(0xffeb) : std::nullopt;
    const auto v = keymap ? keymap->keycodeFor(0x76) : std::nullopt;
    if (!super || !v) {
        err << "clipboardPopup: the keyboard map lacks Super_L or v\n";
        return 2;
    }
    auto pressSuperV = [&] {
        xcb_test_fake_input(keys, XCB_KEY_PRESS, *super, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(keys, XCB_KEY_PRESS, *v, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(keys, XCB_KEY_RELEASE, *v, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(keys, XCB_KEY_RELEASE, *super, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(keys);
    };
    const QStringList texts{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")};

    // One untimed warm-up show, then the timed ones; each show is closed
    // (untimed) and its unmap waited for before the next. Empty on a miss.
    auto showRuns = [&](qint64 pid, const std::function<bool()>& show, const std::function<bool()>& close) {
        std::vector<double> ms;
        for (int i = 0; i <= runs; ++i) {
            watch.drain();
            QElapsedTimer clock;
            clock.start();
            if (!show())
                return std::vector<double>{};
            const xcb_window_t mapped = watch.nextMapOf(pid, mappedWithinMs);
            if (!mapped)
                return std::vector<double>{};
            const double elapsed = clock.nsecsElapsed() / 1e6;
            if (i > 0)
                ms.push_back(elapsed);
            if (!close() || !watch.waitUnmapped(mapped, mappedWithinMs))
                return std::vector<double>{};
        }
        return ms;
    };

    QTemporaryDir dir;
    std::vector<double> ours;
    qsizetype entries = 0;
    {
        SettingsStore settings(dir.filePath(QStringLiteral("Brimora.conf")));
        ClipboardManager manager({settings, SystemClipboard::shared(), Workspace::shared(), nullptr,
                                  dir.filePath(QStringLiteral("Clipboard"))});
        manager.start();
        if (!manager.shortcuts().shortcut() || manager.shortcuts().shortcutConflict()) {
            err << "clipboardPopup: Super+V is held by another client\n";
            return 2;
        }
        for (qsizetype i = 0; i < texts.size(); ++i)
            if (!copyWithXclip(texts[i]) || !serveUntil([&] { return manager.history().entries.size() > i; }, 10000)) {
                err << "clipboardPopup: the clipboard service did not record " << texts[i] << "\n";
                return 2;
            }
        entries = manager.history().entries.size();
        ours = showRuns(
            QCoreApplication::applicationPid(),
            [&] {
                pressSuperV();
                return true;
            },
            [&] {
                manager.popup().closePopup();
                return true;
            });
        if (ours.empty()) {
            err << "clipboardPopup: the popup was not mapped within " << mappedWithinMs << " ms of Super+V\n";
            return 1;
        }
    }

    // copyq keeps its data and settings under a home of its own for the run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    const QStringList session{QStringLiteral("-s"), QStringLiteral("brimorabench")};
    auto client = [&](const QStringList& command, QByteArray* output = nullptr) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(copyq, session + command);
        const bool ran = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
                         && process.exitCode() == 0;
        if (output)
            *output = process.readAllStandardOutput().trimmed();
        return ran;
    };
    QProcess server;
    server.setProcessEnvironment(environment);
    server.start(copyq, session);
    if (!server.waitForStarted(10000) || !serveUntil([&] { return client({QStringLiteral("size")}); }, 20000)) {
        err << "clipboardPopup: the copyq server did not start\n";
        server.kill();
        server.waitForFinished(5000);
        return 2;
    }
    // The same three texts, added in the same order.
    QByteArray items;
    for (const QString& text : texts)
        if (!client({QStringLiteral("add"), text})) {
            err << "clipboardPopup: copyq add " << text << " failed\n";
            server.kill();
            server.waitForFinished(5000);
            return 2;
        }
    client({QStringLiteral("size")}, &items);
    // The client runs while the wait serves; its exit is collected untimed.
    std::unique_ptr<QProcess> shown;
    const std::vector<double> theirs = showRuns(
        server.processId(),
        [&] {
            shown = std::make_unique<QProcess>();
            shown->setProcessEnvironment(environment);
            shown->start(copyq, session + QStringList{QStringLiteral("show")});
            return true;
        },
        [&] {
            // The client may be gone already: waitForFinished is false for a process that has ended.
            const bool shownRan = (shown->state() == QProcess::NotRunning || shown->waitForFinished(10000))
                && shown->exitStatus() == QProcess::NormalExit && shown->exitCode() == 0;
            return shownRan && client({QStringLiteral("hide")});
        });
    client({QStringLiteral("exit")});
    if (!server.waitForFinished(15000))
        server.kill();
    if (theirs.empty()) {
        err << "clipboardPopup: the copyq window was not mapped within " << mappedWithinMs << " ms of copyq show\n";
        return 1;
    }

    out << "clipboardPopup: " << runs << " runs after one warm-up; " << entries << " entries in our history, "
        << items.toLongLong() << " items in copyq's\n";
    report(out, QStringLiteral("brimora: XTest Super+V to popup mapped"), ours);
    report(out, QStringLiteral("copyq: copyq show to window mapped"), theirs);
    out << QStringLiteral("  ratio (ours / copyq, medians) %1\n").arg(median(ours) / std::max(median(theirs), 0.001), 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(clipboardPopup, "Super+V until the clipboard popup is mapped, vs copyq show", run);
