#include "platform/x11/X11SelectionReader.h"

#include "platform/Logging.h"
#include "platform/x11/X11Connection.h"

#include <QDeadlineTimer>

#include <optional>
#include <poll.h>

namespace X11SelectionReader {
namespace {

using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

struct Conversion {
    std::optional<QByteArray> data;
    bool oversized = false;
};

class Session {
public:
    Session(xcb_connection_t* c, xcb_screen_t* screen, const QByteArray& selection) : c_(c), selectionName_(selection)
    {
        window_ = xcb_generate_id(c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
        selection_ = X11::atom(c, selection);
        property_ = X11::atom(c, "BRIMORA_SELECTION");
        incr_ = X11::atom(c, "INCR");
    }
    ~Session()
    {
        xcb_destroy_window(c_, window_);
        xcb_flush(c_);
    }

    Conversion convert(xcb_atom_t target, qint64 maxBytes, const QDeadlineTimer& deadline)
    {
        bool answered = ask(target, time_, deadline);
        // A refusal comes at once; the other stamp gets the time that is left.
        if (!answered && refusedRetryTime_ && *refusedRetryTime_ != time_ && !deadline.hasExpired())
            answered = ask(target, *refusedRetryTime_, deadline);
        if (!answered)
            return {};
        auto head = X11::reply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
        if (!head)
            return {};
        if (head->type == incr_)
            return receiveIncrementally(maxBytes, deadline);
        if (qint64(head->bytes_after) > maxBytes) {
            xcb_delete_property(c_, window_, property_);
            xcb_flush(c_);
            return {std::nullopt, true};
        }
        auto whole = X11::reply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, (head->bytes_after + 3) / 4),
            nullptr));
        if (!whole)
            return {};
        return {valueOf(whole.get()), false};
    }

    // Asks for target stamped with time; true when the owner put an answer on our property.
    bool ask(xcb_atom_t target, xcb_timestamp_t time, const QDeadlineTimer& deadline)
    {
        xcb_delete_property(c_, window_, property_);
        xcb_convert_selection(c_, window_, selection_, target, property_, time);
        xcb_flush(c_);
        Event notice = waitFor(deadline, [this, target](xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
            return n->requestor == window_ && n->selection == selection_ && n->target == target;
        });
        if (!notice && !xcb_connection_has_error(c_))
            reportTimeOut(target);
        return notice && reinterpret_cast<xcb_selection_notify_event_t*>(notice.get())->property != XCB_NONE;
    }

    QStringList targets(const QDeadlineTimer& deadline)
    {
        const Conversion list = convert(X11::atom(c_, "TARGETS"), 1 << 20, deadline);
        return list.data ? atomNames(*list.data) : QStringList();
    }

    // The types a drag source lists on its window, when it lists them there.
    QStringList dragTypeList()
    {
        auto owner = X11::reply(xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection_), nullptr));
        if (!owner || owner->owner == XCB_NONE)
            return {};
        auto list = X11::reply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, owner->owner, X11::atom(c_, "XdndTypeList"), XCB_ATOM_ATOM, 0, 4096), nullptr));
        return list ? atomNames(valueOf(list.get())) : QStringList();
    }

private:
    // An owner that never answers leaves the read empty; the user sees nothing
    // pasted or kept, so the log says whose selection and which type.
    void reportTimeOut(xcb_atom_t target)
    {
        auto name = X11::reply(xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, target), nullptr));
        const QByteArray type = name
            ? QByteArray(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()))
            : QByteArray::number(target);
        // A drag source that does not answer is common (it may list its types
        // elsewhere); a clipboard owner that does not is a fault worth a warning.
        if (selectionName_ == "CLIPBOARD")
            qCWarning(lcPlatform, "Clipboard read timed out: the owner did not answer for %s", type.constData());
        else
            qCDebug(lcPlatform, "%s read timed out: the owner did not answer for %s", selectionName_.constData(),
                    type.constData());
    }

    QStringList atomNames(const QByteArray& data)
    {
        QStringList names;
        const auto* atoms = reinterpret_cast<const xcb_atom_t*>(data.constData());
        const qsizetype count = data.size() / qsizetype(sizeof(xcb_atom_t));
        QList<xcb_get_atom_name_cookie_t> cookies;
        for (qsizetype i = 0; i < count; ++i)
            cookies.append(xcb_get_atom_name(c_, atoms[i]));
        for (const auto& cookie : cookies) {
            auto name = X11::reply(xcb_get_atom_name_reply(c_, cookie, nullptr));
            if (name)
                names << QString::fromUtf8(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
        }
        return names;
    }

    static QByteArray valueOf(xcb_get_property_reply_t* reply)
    {
        const int length = xcb_get_property_value_length(reply);
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }

    // The owner sends the data in pieces, each put on our property after we
    // delete the previous one; an empty piece ends the transfer.
    Conversion receiveIncrementally(qint64 maxBytes, const QDeadlineTimer& deadline)
    {
        xcb_delete_property(c_, window_, property_);
        xcb_flush(c_);
        QByteArray data;
        for (;;) {
            Event event = waitFor(deadline, [this](xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
                return n->window == window_ && n->atom == property_ && n->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!event)
                return {};
            auto piece = X11::reply(xcb_get_property_reply(
                c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                nullptr));
            if (!piece)
                return {};
            const QByteArray bytes = valueOf(piece.get());
            if (bytes.isEmpty())
                return {data, false};
            if (data.size() + bytes.size() > maxBytes)
                return {std::nullopt, true};
            data += bytes;
        }
    }

    template <typename Match>
    Event waitFor(const QDeadlineTimer& deadline, Match&& match)
    {
        for (;;) {
            while (xcb_generic_event_t* raw = xcb_poll_for_event(c_)) {
                Event event(raw, &std::free);
                if (match(raw))
                    return event;
            }
            if (xcb_connection_has_error(c_) || deadline.hasExpired())
                return Event(nullptr, &std::free);
            pollfd descriptor{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&descriptor, 1, int(qMin<qint64>(deadline.remainingTime(), 100)));
        }
    }

    xcb_connection_t* c_;
    QByteArray selectionName_;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t selection_ = XCB_NONE;
    xcb_atom_t property_ = XCB_NONE;
    xcb_atom_t incr_ = XCB_NONE;

public:
    xcb_timestamp_t time_ = XCB_CURRENT_TIME;
    // Asked with after a refusal of time_, when set.
    std::optional<xcb_timestamp_t> refusedRetryTime_;
};

} // namespace

namespace {

// Reads each wanted target the owner lists into result, each within its own bound.
void readTargets(Session& session, xcb_connection_t* c, const QList<SystemClipboard::Wanted>& wanted, bool firstOnly,
                 int perTargetMs, ClipboardRead& result)
{
    for (const SystemClipboard::Wanted& want : wanted) {
        if (!result.types.contains(want.target) || result.data.contains(want.target))
            continue;
        const Conversion conversion =
            session.convert(X11::atom(c, want.target.toUtf8()), want.maxBytes, QDeadlineTimer(perTargetMs));
        if (conversion.data)
            result.data.insert(want.target, *conversion.data);
        else if (conversion.oversized)
            result.oversized.insert(want.target);
        if (firstOnly && ((conversion.data && !conversion.data->isEmpty()) || conversion.oversized))
            break;
    }
}

} // namespace

ClipboardRead read(const QList<SystemClipboard::Wanted>& wanted, bool firstOnly, int timeoutMs)
{
    ClipboardRead result;
    X11::OwnConnection own = X11::openOwnConnection();
    if (!own.connection || !own.screen)
        return result;
    xcb_connection_t* c = own.connection.get();
    Session session(c, own.screen, QByteArrayLiteral("CLIPBOARD"));
    result.types = session.targets(QDeadlineTimer(timeoutMs));
    // Large images come in many pieces; each target has its own bound.
    readTargets(session, c, wanted, firstOnly, timeoutMs * 4, result);
    return result;
}

ClipboardRead readDrag(const QList<SystemClipboard::Wanted>& wanted, xcb_timestamp_t ownerTime, int timeoutMs)
{
    ClipboardRead result;
    X11::OwnConnection own = X11::openOwnConnection();
    if (!own.connection || !own.screen)
        return result;
    xcb_connection_t* c = own.connection.get();
    Session session(c, own.screen, QByteArrayLiteral("XdndSelection"));
    session.time_ = ownerTime;
    // Qt's sources answer only the stamp of their last position message, and
    // none at all (the current time) while the pointer is over no drop target.
    session.refusedRetryTime_ = XCB_CURRENT_TIME;
    // Each answer has its own bound; a source that does not answer costs one.
    result.types = session.dragTypeList();
    if (result.types.isEmpty())
        result.types = session.targets(QDeadlineTimer(timeoutMs));
    if (result.types.isEmpty())
        result.types = {QStringLiteral("text/uri-list")};
    readTargets(session, c, wanted, false, timeoutMs, result);
    return result;
}

} // namespace X11SelectionReader
