// A plain X client with one top-level window, for the running-apps tests:
//   brimora_fixture_window --class CLASS [--skip-taskbar] [--claim-pid PID]
//                          [--close-on-request | --ignore-close] [--child-mib N]
// --skip-taskbar sets _NET_WM_STATE_SKIP_TASKBAR before the window maps;
// --claim-pid writes another process's pid as _NET_WM_PID, with this host as
// WM_CLIENT_MACHINE; --close-on-request takes part in WM_DELETE_WINDOW and
// exits when asked, --ignore-close takes part and stays; --child-mib starts a
// child that touches N MiB and lives as long as this process; --size WxH sets
// the window's size; --log-buttons prints "press N" and "release N" for each
// pointer button event the window receives; --popup X,Y makes an unmanaged
// (override-redirect) window at X,Y, as menus and tooltips are. Prints the window id once mapped
// and runs until killed.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// A child holding `mib` MiB of touched memory; returns once it has touched them.
void startMemoryChild(long mib)
{
    int ready[2];
    if (pipe(ready) != 0)
        std::exit(1);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        std::exit(1);
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(0);
        const size_t bytes = size_t(mib) * 1024 * 1024;
        auto* memory = static_cast<volatile char*>(std::malloc(bytes));
        if (!memory)
            _exit(1);
        for (size_t i = 0; i < bytes; i += 4096)
            memory[i] = char(i >> 12);
        const char byte = 1;
        (void)!write(ready[1], &byte, 1);
        for (;;)
            pause();
    }
    char byte = 0;
    close(ready[1]);
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
}

} // namespace

int main(int argc, char** argv)
{
    std::string windowClass = "FixtureWindow";
    bool skipTaskbar = false;
    long claimedPID = 0;
    long childMiB = 0;
    uint16_t width = 320, height = 200;
    bool logButtons = false;
    bool popup = false;
    int16_t x = 40, y = 40;
    enum { noProtocol, closeOnRequest, ignoreClose } closing = noProtocol;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--class" && i + 1 < argc)
            windowClass = argv[++i];
        else if (arg == "--skip-taskbar")
            skipTaskbar = true;
        else if (arg == "--claim-pid" && i + 1 < argc)
            claimedPID = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--close-on-request")
            closing = closeOnRequest;
        else if (arg == "--ignore-close")
            closing = ignoreClose;
        else if (arg == "--child-mib" && i + 1 < argc)
            childMiB = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--size" && i + 1 < argc) {
            char* rest = nullptr;
            width = uint16_t(std::strtol(argv[++i], &rest, 10));
            height = uint16_t(rest && *rest == 'x' ? std::strtol(rest + 1, nullptr, 10) : width);
        } else if (arg == "--popup" && i + 1 < argc) {
            char* rest = nullptr;
            popup = true;
            x = int16_t(std::strtol(argv[++i], &rest, 10));
            y = int16_t(rest && *rest == ',' ? std::strtol(rest + 1, nullptr, 10) : 0);
        } else if (arg == "--log-buttons")
            logButtons = true;
        else {
            std::fprintf(stderr,
                         "usage: %s --class CLASS [--skip-taskbar] [--claim-pid PID] [--close-on-request | "
                         "--ignore-close] [--child-mib N] [--size WxH] [--log-buttons] [--popup X,Y]\n",
                         argv[0]);
            return 2;
        }
    }
    // Before the X connection, so the child shares none of it.
    if (childMiB > 0)
        startMemoryChild(childMiB);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY
                            | (logButtons ? XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE : 0);
    const uint32_t values[] = {screen->white_pixel, popup ? 1u : 0u, events};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, x, y, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // WM_CLASS: instance (lower case) and class, each ending in a NUL.
    std::string instance = windowClass;
    for (char& ch : instance)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    const std::string classes = instance + '\0' + windowClass + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(classes.size()),
                        classes.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(windowClass.size()), windowClass.data());
    if (skipTaskbar) {
        const xcb_atom_t state = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &state);
    }
    if (claimedPID > 0) {
        const uint32_t pid = uint32_t(claimedPID);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                            uint32_t(std::strlen(host)), host);
    }
    const xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
    if (closing != noProtocol)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1,
                            &deleteWindow);
    xcb_map_window(c, window);
    xcb_flush(c);
    bool announced = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if (!announced && (event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            std::printf("%u\n", window);
            std::fflush(stdout);
            announced = true;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
            const auto* button = reinterpret_cast<const xcb_button_press_event_t*>(event);
            std::printf("%s %u\n", type == XCB_BUTTON_PRESS ? "press" : "release", unsigned(button->detail));
            std::fflush(stdout);
        }
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && closing == closeOnRequest) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->data.data32[0] == deleteWindow) {
                std::free(event);
                break;
            }
        }
        std::free(event);
    }
    xcb_disconnect(c);
    return 0;
}
