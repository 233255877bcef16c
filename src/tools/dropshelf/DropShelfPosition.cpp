/*
 * Turns shelf positions into text names and back, and tells the edges with a row of tiles from
 * those with a column. Reading a name compares it with toString() of each listed position, so both
 * directions share one set of names.
 */
#include "tools/dropshelf/DropShelfPosition.h"

QString toString(DropShelfPosition position)
{
    switch (position) {
    case DropShelfPosition::topCenter: return QStringLiteral("topCenter");
    case DropShelfPosition::rightEdge: return QStringLiteral("rightEdge");
    case DropShelfPosition::leftEdge: return QStringLiteral("leftEdge");
    case DropShelfPosition::bottomCenter: return QStringLiteral("bottomCenter");
    }
    return QStringLiteral("topCenter");
}

DropShelfPosition dropShelfPositionFromString(const QString& raw)
{
    for (DropShelfPosition p : allDropShelfPositions()) {
        if (toString(p) == raw)
            return p;
    }
    return DropShelfPosition::topCenter;
}

QList<DropShelfPosition> allDropShelfPositions()
{
    // A position left out here could be written but would read back as topCenter.
    return {DropShelfPosition::topCenter, DropShelfPosition::rightEdge, DropShelfPosition::leftEdge,
            DropShelfPosition::bottomCenter};
}

bool isHorizontal(DropShelfPosition position)
{
    return position == DropShelfPosition::topCenter || position == DropShelfPosition::bottomCenter;
}
