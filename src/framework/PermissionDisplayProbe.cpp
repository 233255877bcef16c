#include "framework/PermissionDisplayProbe.h"

#include "platform/x11/X11Connection.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Check = bool (*)(xcb_connection_t*, xcb_window_t root);

bool rootReadable(xcb_connection_t* c, xcb_window_t root)
{
    xcb_generic_error_t* error = nullptr;
    auto image = X11::reply(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, 1, 1, ~0u), &error));
    std::free(error);
    return image != nullptr;
}

bool inputControllable(xcb_connection_t* c, xcb_window_t root)
{
    xcb_prefetch_extension_data(c, &xcb_test_id);
    xcb_prefetch_extension_data(c, &xcb_input_id);
    const xcb_atom_t check = X11::atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto named = X11::listProperty(c, root, check, XCB_ATOM_WINDOW);
    // A check window left behind by a window manager that is gone does not name itself.
    if (named.empty() || X11::listProperty(c, named.front(), check, XCB_ATOM_WINDOW) != named)
        return false;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(c, &xcb_input_id);
    if (!xtest || !xtest->present || !xinput || !xinput->present)
        return false;
    auto version = X11::reply(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr));
    return version && version->major_version >= 2;
}

xcb_window_t rootOf(xcb_connection_t* c, int screenNumber)
{
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; screens.rem > 0; --screenNumber, xcb_screen_next(&screens)) {
        if (screenNumber == 0)
            return screens.data->root;
    }
    return XCB_NONE;
}

// xcb waits without limit, both for the server's greeting and for replies. The
// check therefore runs in a worker; when time runs out the caller shuts the
// connection's socket under it (its waits then fail at once) and answers
// without it. A server that never greets keeps the worker until it answers or
// goes away; later calls for that display and check wait for it rather than
// add a thread and a socket of their own each time they poll.
struct BoundedRun {
    std::mutex mutex;
    std::condition_variable finished;
    std::optional<bool> answer;
    int socket = -1;
    bool abandoned = false;
    // The worker has let go of its connection.
    bool closed = false;
};

using RunKey = std::pair<QByteArray, Check>;

std::mutex strandedMutex;
// Workers whose caller gave up on them and that have not let go yet.
std::map<RunKey, std::vector<std::shared_ptr<BoundedRun>>>& strandedRuns()
{
    static std::map<RunKey, std::vector<std::shared_ptr<BoundedRun>>> runs;
    return runs;
}

void strand(const RunKey& key, const std::shared_ptr<BoundedRun>& run)
{
    std::lock_guard lock(strandedMutex);
    strandedRuns()[key].push_back(run);
}

void release(const RunKey& key, const std::shared_ptr<BoundedRun>& run)
{
    std::lock_guard lock(strandedMutex);
    auto found = strandedRuns().find(key);
    if (found == strandedRuns().end())
        return;
    std::erase(found->second, run);
    if (found->second.empty())
        strandedRuns().erase(found);
}

// Waits until every stranded worker of `key` has let go; false at the deadline.
bool waitForStranded(const RunKey& key, std::chrono::steady_clock::time_point deadline)
{
    std::vector<std::shared_ptr<BoundedRun>> pending;
    {
        std::lock_guard lock(strandedMutex);
        if (auto found = strandedRuns().find(key); found != strandedRuns().end())
            pending = found->second;
    }
    for (const auto& run : pending) {
        std::unique_lock lock(run->mutex);
        if (!run->finished.wait_until(lock, deadline, [&] { return run->closed; }))
            return false;
    }
    return true;
}

void runCheck(const std::shared_ptr<BoundedRun>& run, const RunKey& key)
{
    const QByteArray& display = key.first;
    const Check check = key.second;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    bool usable = !xcb_connection_has_error(c);
    {
        std::lock_guard lock(run->mutex);
        usable = usable && !run->abandoned;
        if (usable)
            run->socket = xcb_get_file_descriptor(c);
    }
    bool ok = false;
    if (usable) {
        const xcb_window_t root = rootOf(c, screenNumber);
        ok = root != XCB_NONE && check(c, root) && !xcb_connection_has_error(c);
    }
    {
        std::lock_guard lock(run->mutex);
        run->socket = -1;
        run->answer = ok;
    }
    run->finished.notify_all();
    xcb_disconnect(c);
    {
        std::lock_guard lock(run->mutex);
        run->closed = true;
    }
    run->finished.notify_all();
    release(key, run);
}

PermissionStatus bounded(const QByteArray& display, int timeoutMs, Check check)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const RunKey key{display, check};
    // A display still holding an earlier worker has not answered since.
    if (!waitForStranded(key, deadline))
        return PermissionStatus::denied;
    auto run = std::make_shared<BoundedRun>();
    try {
        std::thread([run, key] { runCheck(run, key); }).detach();
    } catch (const std::system_error&) {
        return PermissionStatus::denied;
    }
    std::unique_lock lock(run->mutex);
    if (!run->finished.wait_until(lock, deadline, [&] { return run->answer.has_value(); })) {
        run->abandoned = true;
        if (run->socket >= 0)
            ::shutdown(run->socket, SHUT_RDWR);
        // Under the run's lock, so the worker cannot let go before it is listed.
        strand(key, run);
        return PermissionStatus::denied;
    }
    return *run->answer ? PermissionStatus::granted : PermissionStatus::denied;
}

} // namespace

PermissionStatus screenReadingStatus(const QByteArray& display, int timeoutMs)
{
    return bounded(display, timeoutMs, &rootReadable);
}

PermissionStatus inputControlStatus(const QByteArray& display, int timeoutMs)
{
    return bounded(display, timeoutMs, &inputControllable);
}
