#pragma once

#include "screenshot/model/ScreenshotAnnotation.h"

// An annotation with a fresh id, for test documents.
inline ScreenshotAnnotation mark(ScreenshotAnnotation::ToolKind kind, QPointF start, QPointF end = {},
                                 RGBAColor color = {1, 0, 0, 1})
{
    ScreenshotAnnotation a;
    a.id = QUuid::createUuid();
    a.kind = kind;
    a.start = start;
    a.end = end;
    a.color = color;
    return a;
}
