#pragma once

#include "screenshot/model/RGBAColor.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

class Hasher;

// One mark on a screenshot. Points are normalised to the whole source image,
// origin at its top-left corner.
struct ScreenshotAnnotation {
    // Raw values are the case names. select and crop are editor tools and draw nothing.
    enum class ToolKind { select, arrow, rectangle, highlight, spotlight, step, text, redact, crop };
    enum class RedactStyle { blur, pixelate, block };

    static constexpr std::size_t toolKindCount = 9;
    static constexpr std::size_t redactStyleCount = 3;
    static const std::array<ToolKind, toolKindCount> allToolKinds;
    static const std::array<RedactStyle, redactStyleCount> allRedactStyles;

    QUuid id;
    ToolKind kind = ToolKind::arrow;
    QPointF start;
    QPointF end;
    RGBAColor color;
    double lineWidth = 4;
    bool isCurvedArrow = false;
    RedactStyle redactStyle = RedactStyle::blur;
    QString text;
    bool hasTextBackground = false;

    // Shifted by the offset, clamped per axis so the shape keeps its size and
    // stays in the unit square (the upper bound wins when the bounds cross).
    ScreenshotAnnotation moved(QPointF offset) const;
    // Whether a normalised point touches the mark, within a normalised tolerance.
    bool hitTest(QPointF point, double tolerance) const;

    // Exact comparison of all ten fields (QPointF's own == is fuzzy).
    friend bool operator==(const ScreenshotAnnotation& a, const ScreenshotAnnotation& b);
};

QString toString(ScreenshotAnnotation::ToolKind kind);
QString toString(ScreenshotAnnotation::RedactStyle style);
std::optional<ScreenshotAnnotation::ToolKind> toolKindFromString(const QString& raw);
std::optional<ScreenshotAnnotation::RedactStyle> redactStyleFromString(const QString& raw);

// The box a text annotation is hit in, estimated from its character count.
QRectF estimatedTextHitBox(const ScreenshotAnnotation& annotation);
// The curved arrow's control point: midpoint + 0.22 × (dy, −dx) in normalised terms.
QPointF curvedArrowControlPoint(QPointF start, QPointF end);
// Distance from a point to a segment, the projection clamped to the segment.
double distanceToSegment(QPointF point, QPointF a, QPointF b);

void hashInto(Hasher& hasher, const ScreenshotAnnotation& annotation);
size_t qHash(const ScreenshotAnnotation& annotation, size_t seed = 0);
