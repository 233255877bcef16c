#pragma once

#include "screenshot/analysis/SensitiveFinding.h"
#include "video/engine/EditSegments.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <set>

// Privacy masks drawn into a recording's frame: blurred, pixellated or covered
// rounded rectangles, and spotlights that darken everything around theirs.
// Frame space has its origin at the bottom left; images keep their rows top
// first. Pure, any thread.

// The mask's rectangle in a width × height frame: at least 8 × 8 pixels, moved
// inside the frame unless larger than it.
QRectF privacyMaskRect(const VideoMaskSegment& mask, double width, double height);

// The frame (premultiplied ARGB32, width × height, its bottom-left part kept)
// with the masks drawn in order, each over the result of those before it. Each
// mask reads only its rectangle and a margin around it; a spotlight darkens the
// whole frame outside its rectangle.
QImage applyPrivacyMasks(const QList<VideoMaskSegment>& masks, const QImage& frame, double width, double height);

// One blur mask per finding of the given kinds, in order, over the finding's
// area grown a little, labelled with the kind's name.
QList<VideoMaskSegment> privacyMasks(const QList<SensitiveFinding>& findings,
                                     const std::set<SensitiveFinding::Kind>& kinds, double start, double end);
