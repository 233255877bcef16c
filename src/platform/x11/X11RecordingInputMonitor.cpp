/*
 * Turns XInput 2 raw events from the root window into inputEvent() signals for pointer moves,
 * clicks and key presses. start() opens the connection, checks the extension and selects the
 * events; the notifier then calls readEvents(), which passes single events to handle() and folds
 * runs of motion into one report. Pointer reports ask the server for the position, while key
 * reports take their modifiers from held_, the keys seen going down. A slot of inputEvent() may
 * stop or delete the monitor, so the reading loop checks for both after it has emitted.
 */
#include "platform/x11/X11RecordingInputMonitor.h"

#include "platform/HostClock.h"
#include "platform/KeyCodeMapping.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11GlobalInputMonitor.h"

#include <QSocketNotifier>

#include <xcb/xinput.h>

namespace {

constexpr uint32_t kPointerEvents = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
constexpr uint32_t kKeyEvents = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;

} // namespace

X11RecordingInputMonitor::X11RecordingInputMonitor(QObject* parent) : RecordingInputMonitor(parent) {}

X11RecordingInputMonitor::~X11RecordingInputMonitor() { stop(); }

bool X11RecordingInputMonitor::start(bool pointer, bool keys)
{
    // stop() keeps the connection, so a monitor that once got one cannot be started again; a new
    // run needs a new monitor.
    if (started_ || connection_ || (!pointer && !keys))
        return false;
    X11::OwnConnection own = X11::openOwnConnection();
    if (!own.connection)
        return false;
    connection_ = own.connection;
    xcb_connection_t* c = connection_.get();
    root_ = own.screen->root;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    // An event's extension field is never negative, so -1 matches none.
    xinputOpcode_ = extension && extension->present ? extension->major_opcode : -1;
    // Raw events reach master devices from 2.1 on.
    auto version = X11::reply(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    keymap_ = X11HotKeyKeymap::read(c);
    // Set before the checks because stop() withdraws the selection only from a started monitor.
    started_ = true;
    // select() comes last, so nothing is selected unless all the checks before it passed. A
    // missing keymap matters only when keys are wanted.
    if (xinputOpcode_ < 0 || !version || version->major_version < 2 || (keys && !keymap_)
        || !select((pointer ? kPointerEvents : 0) | (keys ? kKeyEvents : 0))) {
        stop();
        return false;
    }
    if (keymap_)
        modifierMasks_ = keymap_->modifierMasks();
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11RecordingInputMonitor::readEvents);
    // Events read off the socket with the replies above wait in xcb's queue,
    // where the notifier never sees them.
    QMetaObject::invokeMethod(this, &X11RecordingInputMonitor::readEvents, Qt::QueuedConnection);
    return true;
}

void X11RecordingInputMonitor::stop()
{
    if (notifier_) {
        notifier_->setEnabled(false);
        // It may be the one whose signal is running now.
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    // On a broken connection there is no selection left to withdraw.
    if (started_ && connection_ && !xcb_connection_has_error(connection_.get()))
        select(0);
    started_ = false;
    // No release will be seen from now on, so a key left in here would look held for good.
    held_.reset();
    // The connection stays until the monitor goes, so its selection can still be asked for.
}

bool X11RecordingInputMonitor::select(uint32_t mask) { return selectRootInputEvents(connection_.get(), root_, mask); }

std::optional<uint32_t> X11RecordingInputMonitor::selectedRootEvents() const
{
    if (!connection_)
        return std::nullopt;
    return selectedRootInputEvents(connection_.get(), root_);
}

void X11RecordingInputMonitor::readEvents()
{
    // Motion only needs the pointer's place, which one query answers for a whole
    // run of queued moves; keys and presses go out one at a time, in order.
    bool motionPending = false;
    const QPointer<X11RecordingInputMonitor> alive(this);
    // Two moves, a key press and another move come out as one pointerMoved, the key, and one more
    // pointerMoved.
    while (alive && started_) {
        auto event = X11::reply(xcb_poll_for_event(connection_.get()));
        if (!event)
            break;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
        const bool motion = (event->response_type & 0x7f) == XCB_GE_GENERIC && generic->extension == xinputOpcode_
                            && generic->event_type == XCB_INPUT_RAW_MOTION;
        if (motion) {
            motionPending = true;
            continue;
        }
        // The pending move goes out before the event that ended the run, which keeps moves and
        // presses in order.
        if (motionPending) {
            motionPending = false;
            emitPointer(RecordingInputEvent::Kind::pointerMoved, 0);
        }
        // The move just emitted may have led a slot to stop or delete this monitor.
        if (alive && started_)
            handle(event.get());
    }
    if (motionPending && alive && started_)
        emitPointer(RecordingInputEvent::Kind::pointerMoved, 0);
    // A lost connection also ends the loop with no event. Its socket stays readable, so the
    // notifier would keep firing if it were not stopped here.
    if (alive && started_ && xcb_connection_has_error(connection_.get()))
        stop();
}

void X11RecordingInputMonitor::handle(const xcb_generic_event_t* event)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        // The server sends this to every client when the keyboard mapping changes. If the new
        // keymap cannot be read, the old one stays in use.
        if (auto keymap = X11HotKeyKeymap::read(connection_.get())) {
            keymap_ = std::move(keymap);
            modifierMasks_ = keymap_->modifierMasks();
        }
        return;
    }
    if (type != XCB_GE_GENERIC)
        return;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != xinputOpcode_)
        return;
    switch (generic->event_type) {
    case XCB_INPUT_RAW_BUTTON_PRESS: {
        const auto* press = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
        // The middle button and beyond never make a click; 4 to 7 are the wheel.
        if (press->detail == 1)
            emitPointer(RecordingInputEvent::Kind::buttonPressed, 0);
        else if (press->detail == 3)
            emitPointer(RecordingInputEvent::Kind::buttonPressed, 1);
        return;
    }
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE: {
        const auto* key = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
        // Raw key presses and releases share one layout, so a single cast serves both. A keycode
        // fits in eight bits and thus always lies inside held_.
        handleKey(xcb_keycode_t(key->detail), generic->event_type == XCB_INPUT_RAW_KEY_PRESS);
        return;
    }
    default:
        return;
    }
}

// Releases only update held_; a press is reported together with the state of the keyboard before
// it.
void X11RecordingInputMonitor::handleKey(xcb_keycode_t keycode, bool pressed)
{
    if (!pressed) {
        held_.reset(keycode);
        return;
    }
    RecordingInputEvent event;
    event.kind = RecordingInputEvent::Kind::keyPressed;
    event.hostSeconds = hostSeconds();
    // Asked before the key is marked as held below, otherwise even a first press would look like a
    // repeat.
    event.isRepeat = held_.test(keycode);
    quint16 xBits = 0;
    if (keymap_) {
        // The pressed key is not among the held ones yet: Shift pressed alone comes without the
        // Shift modifier, and a letter pressed after it comes with it.
        for (size_t k = 0; k < held_.size(); ++k) {
            if (held_.test(k))
                xBits |= keymap_->modifierBitsOf(xcb_keycode_t(k));
        }
        // A key without such a keysym is still reported, with keyCode left at its default.
        if (const std::optional<quint32> keysym = keymap_->levelZeroKeysym(keycode))
            event.keyCode = KeyCodeMapping::macKeyCodeForKeysym(*keysym);
    }
    held_.set(keycode);
    event.modifiers = x11StoredModifiers(xBits, modifierMasks_);
    Q_EMIT inputEvent(event);
}

std::optional<QPoint> X11RecordingInputMonitor::pointerRootPosition() const
{
    if (!started_)
        return std::nullopt;
    xcb_connection_t* c = connection_.get();
    auto pointer = X11::reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, root_), nullptr));
    // The pointer can be on another X screen, where its coordinates would not belong to this root.
    if (!pointer || !pointer->same_screen)
        return std::nullopt;
    return QPoint(pointer->root_x, pointer->root_y);
}

void X11RecordingInputMonitor::emitPointer(RecordingInputEvent::Kind kind, int button)
{
    // The position is the one at the time of asking, not at the time of the event. If the server
    // gives none, the event is dropped.
    const std::optional<QPoint> position = pointerRootPosition();
    if (!position)
        return;
    RecordingInputEvent event;
    event.kind = kind;
    event.hostSeconds = hostSeconds();
    event.button = button;
    event.rootPosition = *position;
    event.globalPosition = logicalGlobalPosition(event.rootPosition, currentLogicalScreens());
    Q_EMIT inputEvent(event);
}
