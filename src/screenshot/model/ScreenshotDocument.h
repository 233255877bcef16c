#pragma once

#include "screenshot/model/ScreenshotAnnotation.h"
#include "screenshot/model/ScreenshotStyle.h"

#include <QList>
#include <QRectF>

#include <optional>

// A styled, annotated screenshot: what the editor edits and the renderer draws.
struct ScreenshotDocument {
    ScreenshotStyle style;
    // Drawing order; step badges are numbered in this order.
    QList<ScreenshotAnnotation> annotations;
    // Normalised part of the source that is shown; none shows all of it.
    std::optional<QRectF> cropRect;

    // Exact comparison (QRectF's own == is fuzzy).
    friend bool operator==(const ScreenshotDocument& a, const ScreenshotDocument& b);
};

void hashInto(Hasher& hasher, const ScreenshotDocument& document);
size_t qHash(const ScreenshotDocument& document, size_t seed = 0);
