/*
 * Formats an outcome by its kind, printing the fields which that kind fills and leaving out those
 * that stay 0.
 */
#include "screenshot/scrolling/ScrollingStitchOutcome.h"

QString ScrollingStitchOutcome::toString() const
{
    switch (kind) {
    case Kind::started:
        return QStringLiteral("started(%1, %2)").arg(width).arg(height);
    case Kind::appended:
        return QStringLiteral("appended(%1, %2)").arg(stripHeight).arg(totalHeight);
    case Kind::maxHeightReached:
        return QStringLiteral("maxHeightReached(%1)").arg(totalHeight);
    case Kind::unchanged:
        return QStringLiteral("unchanged");
    case Kind::noMatch:
        return QStringLiteral("noMatch");
    case Kind::invalidFrame:
        // Leaves the switch so that a value outside the enum prints this text too.
        break;
    }
    return QStringLiteral("invalidFrame");
}
