/*
 * Compares, moves, hashes and hit-tests single marks on a screenshot, and maps their tool and
 * redaction kinds to and from text. The geometry works in the normalised coordinates of the source
 * image, so tolerances and box sizes are fractions of the image rather than pixels. hitTest picks
 * a shape by kind and leans on the helpers here: the estimated text box, the curve's control point
 * and the distance to a segment. Equality and hashing go through the same fields and have to stay
 * in step.
 */
#include "screenshot/model/ScreenshotAnnotation.h"

#include "screenshot/model/EnumNames.h"
#include "framework/Hasher.h"

#include <QRectF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

// Listed in the order of the enum cases. The JSON writer stores these strings and the reader looks
// them up, so changing one makes documents saved earlier unreadable.
constexpr std::array<const char*, ScreenshotAnnotation::toolKindCount> kindNames{
    "select", "arrow", "rectangle", "highlight", "spotlight", "step", "text", "redact", "crop"};
constexpr std::array<const char*, ScreenshotAnnotation::redactStyleCount> redactNames{"blur", "pixelate", "block"};

// User-perceived characters, as a person counts them.
qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and returns -1 when no boundary is left, so empty text counts 0. A
    // letter followed by a combining accent counts 1.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Clamps an offset so [low, high] moved by it stays within [0, 1]; the upper bound wins.
double clampedOffset(double offset, double low, double high) { return std::min(std::max(offset, -low), 1.0 - high); }

// Minimum edges inclusive, maximum edges exclusive.
bool containsHalfOpen(const QRectF& box, QPointF point)
{
    return point.x() >= box.left() && point.x() < box.right() && point.y() >= box.top() && point.y() < box.bottom();
}

bool exactlyEqual(QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); }

} // namespace

const std::array<ScreenshotAnnotation::ToolKind, ScreenshotAnnotation::toolKindCount> ScreenshotAnnotation::allToolKinds =
    allEnumCases<ToolKind, toolKindCount>();
const std::array<ScreenshotAnnotation::RedactStyle, ScreenshotAnnotation::redactStyleCount>
    ScreenshotAnnotation::allRedactStyles = allEnumCases<RedactStyle, redactStyleCount>();

QString toString(ScreenshotAnnotation::ToolKind kind) { return enumName(kindNames, kind); }
QString toString(ScreenshotAnnotation::RedactStyle style) { return enumName(redactNames, style); }

std::optional<ScreenshotAnnotation::ToolKind> toolKindFromString(const QString& raw)
{
    return enumFromName<ScreenshotAnnotation::ToolKind>(kindNames, raw);
}

std::optional<ScreenshotAnnotation::RedactStyle> redactStyleFromString(const QString& raw)
{
    return enumFromName<ScreenshotAnnotation::RedactStyle>(redactNames, raw);
}

bool operator==(const ScreenshotAnnotation& a, const ScreenshotAnnotation& b)
{
    return a.id == b.id && a.kind == b.kind && exactlyEqual(a.start, b.start) && exactlyEqual(a.end, b.end)
        && a.color == b.color && a.lineWidth == b.lineWidth && a.isCurvedArrow == b.isCurvedArrow
        && a.redactStyle == b.redactStyle && a.text == b.text && a.hasTextBackground == b.hasTextBackground;
}

ScreenshotAnnotation ScreenshotAnnotation::moved(QPointF offset) const
{
    // Taking the lower and higher edge first makes this work for shapes drawn in any direction.
    // With x from 0.2 to 0.5, an offset of 0.7 is cut to 0.5 and gives 0.7 to 1.0; an offset of
    // -0.4 becomes -0.2 and gives 0 to 0.3.
    const double dx = clampedOffset(offset.x(), std::min(start.x(), end.x()), std::max(start.x(), end.x()));
    const double dy = clampedOffset(offset.y(), std::min(start.y(), end.y()), std::max(start.y(), end.y()));
    ScreenshotAnnotation copy = *this;
    copy.start = {start.x() + dx, start.y() + dy};
    copy.end = {end.x() + dx, end.y() + dy};
    return copy;
}

QRectF estimatedTextHitBox(const ScreenshotAnnotation& annotation)
{
    // With lineWidth 4.5 and ten characters, scale is 1, height 0.048 and width 0.11, which the
    // padding makes 0.14. Short or empty text counts as four characters and is widened to at least
    // 0.06, so it can still be picked. The box is centred vertically on start.
    const double scale = std::max(annotation.lineWidth / 4.5, 0.7);
    const double height = std::max(0.036 * scale + 0.012, 0.045);
    const double width = 0.011 * scale * double(std::max<qsizetype>(characterCount(annotation.text), 4));
    return {annotation.start.x() - 0.015, annotation.start.y() - height / 2, std::min(std::max(width, 0.06), 0.55) + 0.03,
            height};
}

QPointF curvedArrowControlPoint(QPointF start, QPointF end)
{
    // From (0, 0) to (1, 0) this gives (0.5, -0.22), above the line because y grows downwards.
    // Swapping the ends bends the arrow to the other side.
    const QPointF delta = end - start;
    return (start + end) / 2 + 0.22 * QPointF(delta.y(), -delta.x());
}

double distanceToSegment(QPointF point, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    // Ends at most 0.0001 apart count as one point, which also keeps the division below away from
    // zero.
    if (lengthSquared <= 1e-8)
        return std::hypot(point.x() - a.x(), point.y() - a.y());
    const double t = std::clamp(QPointF::dotProduct(point - a, ab) / lengthSquared, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
}

bool ScreenshotAnnotation::hitTest(QPointF point, double tolerance) const
{
    // Text ignores the tolerance, and a step is a disc around start whose end plays no part. The
    // default case takes the whole filled box, not just its outline, grown by half the tolerance
    // on each side.
    switch (kind) {
    case ToolKind::text:
        return containsHalfOpen(estimatedTextHitBox(*this), point);
    case ToolKind::step:
        return std::hypot(point.x() - start.x(), point.y() - start.y()) <= 1.4 * tolerance;
    case ToolKind::arrow: {
        if (!isCurvedArrow || std::hypot(end.x() - start.x(), end.y() - start.y()) < 1e-6)
            return distanceToSegment(point, start, end) <= tolerance;
        const QPointF control = curvedArrowControlPoint(start, end);
        const auto curveAt = [&](double t) {
            const double u = 1 - t;
            return u * u * start + 2 * u * t * control + t * t * end;
        };
        // The curve is tested as 12 straight chords between t = 0, 1/12, 2/12 and so on up to 1.
        for (int i = 0; i < 12; ++i) {
            if (distanceToSegment(point, curveAt(i / 12.0), curveAt((i + 1) / 12.0)) <= tolerance)
                return true;
        }
        return false;
    }
    default:
        return containsHalfOpen(
            QRectF(start, end).normalized().adjusted(-tolerance / 2, -tolerance / 2, tolerance / 2, tolerance / 2), point);
    }
}

// Feeds in the ten fields that operator== compares. A field hashed here but left out of the
// comparison would let equal marks hash differently.
void hashInto(Hasher& hasher, const ScreenshotAnnotation& annotation)
{
    hasher.combine(annotation.id.toString(QUuid::WithoutBraces).toUpper());
    hasher.combine(toString(annotation.kind));
    hasher.combine(annotation.start.x());
    hasher.combine(annotation.start.y());
    hasher.combine(annotation.end.x());
    hasher.combine(annotation.end.y());
    hashInto(hasher, annotation.color);
    hasher.combine(annotation.lineWidth);
    hasher.combine(annotation.isCurvedArrow);
    hasher.combine(toString(annotation.redactStyle));
    hasher.combine(annotation.text);
    hasher.combine(annotation.hasTextBackground);
}

size_t qHash(const ScreenshotAnnotation& annotation, size_t seed)
{
    return hashWithSeed(annotation, seed);
}
