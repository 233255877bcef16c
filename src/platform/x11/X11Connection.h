#pragma once

#include <QByteArrayView>
#include <xcb/xcb.h>

#include <memory>

// The X connection Qt opened for this process, or null when Qt does not run on xcb.
namespace X11 {

xcb_connection_t* connection();
xcb_window_t rootWindow();
xcb_atom_t atom(xcb_connection_t* c, QByteArrayView name);

// Owns one xcb reply.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> reply(T* raw) { return Reply<T>(raw, &std::free); }

} // namespace X11
