#include "KeyGrabWatch.h"

#include <xcb/record.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr quint8 grabKeyRequest = 33;
constexpr quint8 ungrabKeyRequest = 34;
// The categories of recorded data, as the RECORD protocol numbers them.
constexpr quint8 fromClient = 1;
constexpr quint8 clientDied = 3;
constexpr quint8 endOfData = 5;

} // namespace

KeyGrabWatch::KeyGrabWatch() : control_(xcb_connect(nullptr, nullptr)), data_(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(control_) || xcb_connection_has_error(data_))
        return;
    std::unique_ptr<xcb_record_query_version_reply_t, decltype(&std::free)> version(
        xcb_record_query_version_reply(control_, xcb_record_query_version(control_, 1, 13), nullptr), &std::free);
    if (!version)
        return;
    const xcb_record_context_t context = xcb_generate_id(control_);
    const xcb_record_client_spec_t clients = XCB_RECORD_CS_FUTURE_CLIENTS;
    xcb_record_range_t range{};
    range.core_requests.first = grabKeyRequest;
    range.core_requests.last = ungrabKeyRequest;
    range.client_died = 1;
    if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(control_, xcb_record_create_context_checked(control_, context, 0, 1, 1, &clients, &range)),
            &std::free);
        error)
        return;
    context_ = context;
    reader_ = std::thread([this] { read(); });
}

KeyGrabWatch::~KeyGrabWatch()
{
    if (context_) {
        // The data connection's stream ends with this, which ends the reader.
        xcb_record_disable_context(control_, context_);
        xcb_flush(control_);
        reader_.join();
        xcb_record_free_context(control_, context_);
        xcb_flush(control_);
    }
    xcb_disconnect(data_);
    xcb_disconnect(control_);
}

bool KeyGrabWatch::sawGrabGivenBack(quint8 keycode) const
{
    QMutexLocker lock(&mutex_);
    return givenBack_.contains(keycode);
}

std::string KeyGrabWatch::seen() const
{
    QMutexLocker lock(&mutex_);
    std::string text = "grabbed";
    for (const quint8 keycode : grabbed_)
        text += ' ' + std::to_string(keycode);
    text += ", given back";
    for (const quint8 keycode : givenBack_)
        text += ' ' + std::to_string(keycode);
    return text;
}

void KeyGrabWatch::read()
{
    const xcb_record_enable_context_cookie_t cookie = xcb_record_enable_context(data_, context_);
    // One reply per batch of recorded requests, until the context is disabled.
    while (xcb_record_enable_context_reply_t* raw = xcb_record_enable_context_reply(data_, cookie, nullptr)) {
        std::unique_ptr<xcb_record_enable_context_reply_t, decltype(&std::free)> reply(raw, &std::free);
        if (reply->category == endOfData)
            return;
        QMutexLocker lock(&mutex_);
        QList<quint8>& held = held_[reply->xid_base];
        if (reply->category == clientDied) {
            givenBack_ += held;
            held.clear();
            continue;
        }
        if (reply->category != fromClient)
            continue;
        // The requests as the clients (of this machine's byte order) sent them.
        const quint8* bytes = xcb_record_enable_context_data(reply.get());
        const int length = xcb_record_enable_context_data_length(reply.get());
        for (int at = 0; at + 12 <= length;) {
            const int size = 4 * (bytes[at + 2] | bytes[at + 3] << 8);
            if (size == 0)
                break;
            if (bytes[at] == grabKeyRequest) {
                grabbed_.append(bytes[at + 10]);
                held.append(bytes[at + 10]);
            } else if (bytes[at] == ungrabKeyRequest && held.removeAll(bytes[at + 1]) > 0) {
                givenBack_.append(bytes[at + 1]);
            }
            at += size;
        }
    }
}
