#pragma once

// Where outline entries point; for the engine's own sources.

#include <qpdf/QPDF.hh>

// The explicit destination (an array whose first item is the page) of an
// outline item, from its /Dest or its /GoTo action. A name or a string is
// looked up in the catalogue's /Dests dictionary and its /Names /Dests name
// tree; a dictionary found there gives its /D. Null when the item points
// nowhere in this file.
QPDFObjectHandle outlineItemDestination(QPDF& pdf, QPDFObjectHandle item);
