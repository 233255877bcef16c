#pragma once

#include <QList>
#include <QString>

// Where the drop shelf sits on the screen.
enum class DropShelfPosition { topCenter, rightEdge, leftEdge, bottomCenter };

QString toString(DropShelfPosition position);
// A name that is no case gives topCenter.
DropShelfPosition dropShelfPositionFromString(const QString& raw);
QList<DropShelfPosition> allDropShelfPositions();
// The shelf lays its tiles in a row at the top and bottom edges, in a column at the sides.
bool isHorizontal(DropShelfPosition position);
