#pragma once

#include "platform/SystemClipboard.h"

#include <xcb/xcb.h>

// One read of a selection (CLIPBOARD, or a drag's XdndSelection) over a fresh connection: its TARGETS,
// then each wanted target the owner lists, INCR transfers included. Every
// conversion is bounded in time; an owner that does not answer in time, or
// goes away, gives what was read until then. Any thread.
namespace X11SelectionReader {

ClipboardRead read(const QList<SystemClipboard::Wanted>& wanted, bool firstOnly = false, int timeoutMs = 1500);
// The same for the XdndSelection of a drag in progress, each answer bounded:
// the types are the source's XdndTypeList, else its TARGETS, else text/uri-list.
// Sources serve a drag's data for the time they took the selection.
ClipboardRead readDrag(const QList<SystemClipboard::Wanted>& wanted, xcb_timestamp_t ownerTime, int timeoutMs = 300);

} // namespace X11SelectionReader
