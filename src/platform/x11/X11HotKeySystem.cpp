/*
 * Grabs key combinations on the root window over an X connection of its own and emits pressed()
 * with the id when one is hit. Registering reads the current keymap, place() turns the stored key
 * and modifiers into keycode, mask and lock variants, and grabPlaced() asks the server for them.
 * The socket notifier drives readEvents(), which matches presses against grabs_ and, on a keyboard
 * mapping change, queues grabAgain() to move the grabs to their new keys. mutex_ guards grabs_ and
 * lockMasks_ between these paths.
 */
#include "platform/x11/X11HotKeySystem.h"

#include "platform/KeyCodeMapping.h"
#include "platform/Logging.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeyKeymap.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QStringList>

#include <utility>
#include <xkbcommon/xkbcommon.h>

namespace {

// The combination in the desktop's words ("Ctrl+Alt+k"), for the log.
QString describe(quint32 keyCode, quint32 modifiers)
{
    QStringList parts;
    if (modifiers & KeyCodeMapping::controlMask)
        parts << QStringLiteral("Super");
    if (modifiers & KeyCodeMapping::commandMask)
        parts << QStringLiteral("Ctrl");
    if (modifiers & KeyCodeMapping::optionMask)
        parts << QStringLiteral("Alt");
    if (modifiers & KeyCodeMapping::shiftMask)
        parts << QStringLiteral("Shift");
    char name[64] = {};
    const std::optional<quint32> keysym = KeyCodeMapping::keysymForMacKeyCode(int(keyCode));
    // A key without a keysym, or a keysym xkbcommon can't name, shows up as its number, so the log
    // line still identifies it.
    if (keysym && xkb_keysym_get_name(*keysym, name, sizeof name) > 0)
        parts << QString::fromLatin1(name);
    else
        parts << QStringLiteral("key code %1").arg(keyCode);
    return parts.join(QLatin1Char('+'));
}

} // namespace

X11HotKeySystem::X11HotKeySystem(const QByteArray& displayName, QObject* parent)
    : HotKeySystem(parent)
{
    xcb_connection_t* c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    // xcb_connect() returns an object even on failure, so the error is asked for separately and
    // the object still has to be freed with xcb_disconnect().
    if (xcb_connection_has_error(c)) {
        qCWarning(lcPlatform, "Global shortcuts unavailable: cannot connect to the X display %s",
                  displayName.isEmpty() ? qgetenv("DISPLAY").constData() : displayName.constData());
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    // This is the root of the display's first screen; every grab and ungrab here uses it.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11HotKeySystem::readEvents);
}

X11HotKeySystem::~X11HotKeySystem()
{
    if (!connection_)
        return;
    // The notifier watches the connection's descriptor, so it goes before the disconnect closes
    // that descriptor.
    notifier_.reset();
    // Closing the connection releases its grabs.
    xcb_disconnect(connection_);
}

bool X11HotKeySystem::registerHotKey(quint32 id, quint32 keyCode, quint32 modifiers)
{
    if (!connection_ || xcb_connection_has_error(connection_))
        return false;
    drainLater();
    const std::optional<X11HotKeyKeymap> map = X11HotKeyKeymap::read(connection_);
    if (!map) {
        qCWarning(lcPlatform, "Shortcut %s not grabbed: the X server gave no keyboard mapping",
                  qPrintable(describe(keyCode, modifiers)));
        return false;
    }
    Grab entry{keyCode, modifiers};
    // The round trips of the grab run before the mutex is taken, and an entry reaches grabs_ only
    // once the server has granted all its variants.
    if (!grab(entry, *map))
        return false;
    QMutexLocker lock(&mutex_);
    // Num Lock's bit depends on the keymap, so the bits that readEvents() ignores are refreshed
    // along with the grabs.
    lockMasks_ = quint16(XCB_MOD_MASK_LOCK | map->modifierMasks().numLock);
    grabs_[id] = std::move(entry);
    return true;
}

bool X11HotKeySystem::place(Grab& entry, const X11HotKeyKeymap& keymap)
{
    // An early return leaves keycode, mask and variants from the previous placement in the entry.
    // That is why other code looks at held before using them; only grabPlaced() sets it again.
    entry.held = false;
    const std::optional<quint32> keysym = KeyCodeMapping::keysymForMacKeyCode(int(entry.keyCode));
    if (!keysym)
        return false;
    const std::optional<xcb_keycode_t> keycode = keymap.keycodeFor(*keysym);
    const X11ModifierMasks masks = keymap.modifierMasks();
    const std::optional<quint16> mask = x11ModifierMask(entry.modifiers, masks);
    if (!keycode || !mask)
        return false;
    entry.keycode = *keycode;
    entry.mask = *mask;
    entry.variants = x11LockVariants(*mask, masks.numLock);
    return true;
}

bool X11HotKeySystem::grab(Grab& entry, const X11HotKeyKeymap& keymap)
{
    if (!place(entry, keymap)) {
        qCWarning(lcPlatform, "Shortcut %s not grabbed: no key or modifier of this keyboard layout gives it",
                  qPrintable(describe(entry.keyCode, entry.modifiers)));
        return false;
    }
    // Nothing is held for a new entry, so the empty set makes grabPlaced() request every variant.
    return grabPlaced(entry, {});
}

bool X11HotKeySystem::grabPlaced(Grab& entry, const std::set<KeyState>& alreadyHeld)
{
    // All requests are sent first and checked afterwards, so the variants share the wait instead
    // of taking a round trip each.
    std::vector<std::pair<quint16, xcb_void_cookie_t>> requests;
    for (quint16 variant : entry.variants) {
        // Variants the server already holds for this connection are skipped. If all are, no
        // request is sent and the entry simply becomes held again.
        if (!alreadyHeld.contains({entry.keycode, variant}))
            requests.emplace_back(variant, xcb_grab_key_checked(connection_, 0, root_, variant, entry.keycode,
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    // Every request is checked: one refusal (BadAccess: another client holds
    // it) releases every variant, the ones granted now and the ones kept.
    QString refusal;
    for (const auto& [variant, cookie] : requests) {
        // Checking goes on after the first refusal so that every cookie is claimed; only the first
        // error's text is kept for the log.
        const auto error = X11::reply(xcb_request_check(connection_, cookie));
        if (error && refusal.isEmpty())
            refusal = X11::errorText(*error);
    }
    const QString combination = describe(entry.keyCode, entry.modifiers);
    if (!refusal.isEmpty()) {
        for (quint16 variant : entry.variants)
            xcb_ungrab_key(connection_, entry.keycode, root_, variant);
        // Ungrabs have no reply to wait for and would otherwise sit in the output buffer.
        xcb_flush(connection_);
        qCWarning(lcPlatform, "Shortcut %s refused by the X server, another program may hold it: %s",
                  qPrintable(combination), qPrintable(refusal));
        return false;
    }
    entry.held = true;
    qCDebug(lcPlatform, "Shortcut %s grabbed on keycode %d, %d lock variants", qPrintable(combination),
            int(entry.keycode), int(entry.variants.size()));
    return true;
}

void X11HotKeySystem::release(const Grab& entry)
{
    // An unheld entry may still name a keycode from an earlier layout, and ungrabbing that could
    // take the key from another entry.
    if (!entry.held)
        return;
    for (quint16 variant : entry.variants)
        xcb_ungrab_key(connection_, entry.keycode, root_, variant);
    xcb_flush(connection_);
}

void X11HotKeySystem::unregisterHotKey(quint32 id)
{
    Grab entry;
    {
        QMutexLocker lock(&mutex_);
        auto it = grabs_.find(id);
        if (it == grabs_.end())
            return;
        // The entry is moved out under the lock, and the server is told after the lock is
        // released. An unknown id is ignored.
        entry = std::move(it->second);
        grabs_.erase(it);
    }
    release(entry);
}

void X11HotKeySystem::readEvents()
{
    // Reads until the queue is empty, since events xcb has already taken off the socket will not
    // wake the notifier again.
    while (connection_) {
        auto event = X11::reply(xcb_poll_for_event(connection_));
        if (!event)
            break;
        // The top bit only marks events sent by another client; without it the type compares
        // directly.
        const quint8 type = event->response_type & 0x7f;
        // This connection never turns XKB on, so the server tells it of a new
        // keyboard (XKB's NewKeyboardNotify) with this core notice as well.
        if (type == XCB_MAPPING_NOTIFY) {
            const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event.get());
            // A layout change comes as a burst of notices: one grab once they are read.
            if (mapping->request != XCB_MAPPING_POINTER && !std::exchange(grabAgainPosted_, true))
                QMetaObject::invokeMethod(this, &X11HotKeySystem::grabAgain, Qt::QueuedConnection);
            continue;
        }
        if (type != XCB_KEY_PRESS)
            continue;
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
        std::optional<quint32> hit;
        {
            QMutexLocker lock(&mutex_);
            // The low eight bits are the modifiers; mouse buttons sit above them. With lockMasks_
            // 0x12, a state of 0x1e becomes 0x0c, which equals the mask stored without locks.
            const quint16 state = quint16(press->state & 0xff & ~lockMasks_);
            for (const auto& [id, entry] : grabs_) {
                if (entry.held && entry.keycode == press->detail && entry.mask == state)
                    hit = id;
            }
        }
        // Emitted after the lock is released, so a directly connected slot can register or
        // unregister a shortcut without deadlocking on mutex_.
        if (hit)
            Q_EMIT pressed(*hit);
    }
}

void X11HotKeySystem::grabAgain()
{
    // Cleared before the keymap is read, so a notice handled after this point can queue another
    // run.
    grabAgainPosted_ = false;
    if (!connection_ || xcb_connection_has_error(connection_))
        return;
    drainLater();
    const std::optional<X11HotKeyKeymap> map = X11HotKeyKeymap::read(connection_);
    if (!map)
        return;
    // Held to the end of the method; place() and grabPlaced() don't lock it themselves, so they
    // can be called under it.
    QMutexLocker lock(&mutex_);
    // The grabs are compared as a whole: a layout can move one combination
    // onto the key another held, and letting go of that key for the one that
    // left it would take the new grab with it. A key that keeps its place is
    // never let go, so a press in the middle of the change still lands.
    std::set<KeyState> before;
    for (const auto& [id, entry] : grabs_)
        if (entry.held)
            for (quint16 variant : entry.variants)
                before.insert({entry.keycode, variant});
    std::set<KeyState> after;
    std::vector<Grab*> placed;
    for (auto& [id, entry] : grabs_) {
        // A combination the new keymap cannot give stays registered, unheld,
        // and is tried again at the next change.
        if (!place(entry, *map)) {
            qCDebug(lcPlatform, "Shortcut %s has no key on the new keyboard layout",
                    qPrintable(describe(entry.keyCode, entry.modifiers)));
            continue;
        }
        placed.push_back(&entry);
        for (quint16 variant : entry.variants)
            after.insert({entry.keycode, variant});
    }
    // Old keys are let go before new ones are requested. If a shortcut moves from keycode 45 to
    // 46, 45 is in before but not in after and is ungrabbed here; a state in both sets is left
    // alone.
    for (const KeyState& state : before)
        if (!after.contains(state))
            xcb_ungrab_key(connection_, state.first, root_, state.second);
    // An entry refused here stays in grabs_ unheld, so the next layout change tries it again.
    for (Grab* entry : placed)
        grabPlaced(*entry, before);
    // When no new grab was needed, nothing else has sent the ungrabs above.
    xcb_flush(connection_);
    lockMasks_ = quint16(XCB_MOD_MASK_LOCK | map->modifierMasks().numLock);
}

void X11HotKeySystem::drainLater()
{
    // Waiting for a reply can make xcb read events into its own queue, leaving the socket quiet
    // and the notifier silent. The queued call picks them up once control is back in the event
    // loop, which is why callers post it before their round trips and it still runs if they return
    // early.
    QMetaObject::invokeMethod(this, &X11HotKeySystem::readEvents, Qt::QueuedConnection);
}
