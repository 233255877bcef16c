#pragma once

#include "platform/Pasteboard.h"

// One read of the CLIPBOARD selection over a fresh connection: its TARGETS,
// then each wanted target the owner lists, INCR transfers included. Every
// conversion is bounded in time; an owner that does not answer in time, or
// goes away, gives what was read until then. Any thread.
namespace X11SelectionReader {

PasteboardRead read(const QList<Pasteboard::Wanted>& wanted, bool firstOnly = false, int timeoutMs = 1500);

} // namespace X11SelectionReader
