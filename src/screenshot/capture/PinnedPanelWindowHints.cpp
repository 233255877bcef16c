/*
 * Fixes a window's aspect ratio by reading its WM_NORMAL_HINTS, changing the aspect flag and the
 * four aspect fields, and writing the whole property back. The minimum and maximum aspect get the
 * same value, which leaves a single ratio allowed.
 */
#include "screenshot/capture/PinnedPanelWindowHints.h"

#include "platform/x11/X11Connection.h"

#include <QWindow>

#include <algorithm>
#include <array>
#include <numeric>

namespace PinnedPanelWindowHints {

namespace {

// WM_SIZE_HINTS as ICCCM lays it out: 18 CARD32 fields.
constexpr int sizeHintFields = 18;
constexpr uint32_t aspectFlag = 1U << 7;
constexpr int minAspectIndex = 11;

} // namespace

void setAspect(QWindow* window, QSize aspect)
{
    xcb_connection_t* c = X11::connection();
    if (!c || !window || aspect.width() < 1 || aspect.height() < 1)
        return;
    const auto id = xcb_window_t(window->winId());
    // Qt's own limits stay; only the aspect fields are ours.
    std::array<uint32_t, sizeHintFields> hints{};
    auto current = X11::reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, sizeHintFields), nullptr));
    // An absent property or one of another format leaves the zeros in place. The length is in
    // bytes, so dividing by 4 gives the fields present, and a shorter property fills just the
    // first ones.
    if (current && current->format == 32) {
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(current.get()));
        const int count = std::min(sizeHintFields, xcb_get_property_value_length(current.get()) / 4);
        std::copy(values, values + count, hints.begin());
    }
    // 1920 × 1080 has the divisor 120 and goes out as 16:9.
    const int divisor = std::gcd(aspect.width(), aspect.height());
    const auto width = uint32_t(aspect.width() / divisor);
    const auto height = uint32_t(aspect.height() / divisor);
    hints[0] |= aspectFlag;
    hints[minAspectIndex] = width;
    hints[minAspectIndex + 1] = height;
    hints[minAspectIndex + 2] = width;
    hints[minAspectIndex + 3] = height;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        sizeHintFields, hints.data());
    // xcb buffers requests, so without the flush this one could wait for later traffic.
    xcb_flush(c);
}

} // namespace PinnedPanelWindowHints
