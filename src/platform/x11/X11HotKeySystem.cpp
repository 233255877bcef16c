#include "platform/x11/X11HotKeySystem.h"

#include "platform/KeyCodeMapping.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeyKeymap.h"

#include <QMetaObject>
#include <QSocketNotifier>

X11HotKeySystem::X11HotKeySystem(const QByteArray& displayName, QObject* parent)
    : HotKeySystem(parent)
{
    xcb_connection_t* c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11HotKeySystem::readEvents);
}

X11HotKeySystem::~X11HotKeySystem()
{
    if (!connection_)
        return;
    notifier_.reset();
    // Closing the connection releases its grabs.
    xcb_disconnect(connection_);
}

bool X11HotKeySystem::registerHotKey(quint32 id, quint32 keyCode, quint32 modifiers)
{
    if (!connection_ || xcb_connection_has_error(connection_))
        return false;
    drainLater();
    const std::optional<quint32> keysym = KeyCodeMapping::keysymForMacKeyCode(int(keyCode));
    if (!keysym)
        return false;
    const std::optional<X11HotKeyKeymap> map = X11HotKeyKeymap::read(connection_);
    if (!map)
        return false;
    const std::optional<xcb_keycode_t> keycode = map->keycodeFor(*keysym);
    const X11ModifierMasks masks = map->modifierMasks();
    const std::optional<quint16> mask = x11ModifierMask(modifiers, masks);
    if (!keycode || !mask)
        return false;

    Grab grab{*keycode, *mask, x11LockVariants(*mask, masks.numLock)};
    std::vector<xcb_void_cookie_t> cookies;
    for (quint16 variant : grab.variants) {
        cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, variant, grab.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    // Every request is checked: one refusal (BadAccess: another client holds
    // it) releases the variants that did succeed.
    bool refused = false;
    std::vector<bool> held;
    for (xcb_void_cookie_t cookie : cookies) {
        auto error = X11::reply(xcb_request_check(connection_, cookie));
        held.push_back(!error);
        refused = refused || error;
    }
    if (refused) {
        for (size_t i = 0; i < held.size(); ++i) {
            if (held[i])
                xcb_ungrab_key(connection_, grab.keycode, root_, grab.variants[i]);
        }
        xcb_flush(connection_);
        return false;
    }
    {
        QMutexLocker lock(&mutex_);
        lockMasks_ = quint16(XCB_MOD_MASK_LOCK | masks.numLock);
        grabs_[id] = std::move(grab);
    }
    return true;
}

void X11HotKeySystem::unregisterHotKey(quint32 id)
{
    Grab grab;
    {
        QMutexLocker lock(&mutex_);
        auto it = grabs_.find(id);
        if (it == grabs_.end())
            return;
        grab = std::move(it->second);
        grabs_.erase(it);
    }
    for (quint16 variant : grab.variants)
        xcb_ungrab_key(connection_, grab.keycode, root_, variant);
    xcb_flush(connection_);
}

void X11HotKeySystem::readEvents()
{
    while (connection_) {
        auto event = X11::reply(xcb_poll_for_event(connection_));
        if (!event)
            break;
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
            continue;
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
        std::optional<quint32> hit;
        {
            QMutexLocker lock(&mutex_);
            const quint16 state = quint16(press->state & 0xff & ~lockMasks_);
            for (const auto& [id, grab] : grabs_) {
                if (grab.keycode == press->detail && grab.mask == state)
                    hit = id;
            }
        }
        if (hit)
            Q_EMIT pressed(*hit);
    }
}

void X11HotKeySystem::drainLater()
{
    QMetaObject::invokeMethod(this, &X11HotKeySystem::readEvents, Qt::QueuedConnection);
}
