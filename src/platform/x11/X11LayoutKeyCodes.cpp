#include "platform/x11/X11LayoutKeyCodes.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeyKeymap.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace {

constexpr quint32 keysymC = 0x63;
constexpr quint32 keysymV = 0x76;
constexpr quint32 keysymX = 0x78;

LayoutKeyCodes readKeyCodes(xcb_connection_t* c)
{
    const auto keymap = c ? X11HotKeyKeymap::read(c) : std::nullopt;
    if (!keymap)
        return fallbackLayoutKeyCodes;
    LayoutKeyCodes codes;
    codes.c = keymap->keycodeFor(keysymC).value_or(fallbackLayoutKeyCodes.c);
    codes.v = keymap->keycodeFor(keysymV).value_or(fallbackLayoutKeyCodes.v);
    codes.x = keymap->keycodeFor(keysymX).value_or(fallbackLayoutKeyCodes.x);
    return codes;
}

struct Cache {
    std::mutex lock;
    // The server sends MappingNotify to every client, so this connection hears
    // of each keymap change without selecting anything.
    X11::OwnConnection own;
    bool opened = false;
    std::optional<LayoutKeyCodes> codes;
};

} // namespace

LayoutKeyCodes currentLayoutKeyCodes()
{
    static Cache cache;
    std::lock_guard guard(cache.lock);
    if (!cache.opened) {
        cache.own = X11::openOwnConnection();
        cache.opened = true;
    }
    xcb_connection_t* c = cache.own.connection.get();
    if (!c)
        return fallbackLayoutKeyCodes;
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_MAPPING_NOTIFY)
            changed = true;
        std::free(event);
    }
    if (changed || !cache.codes)
        cache.codes = readKeyCodes(c);
    return *cache.codes;
}
