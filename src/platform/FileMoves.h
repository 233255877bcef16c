#pragma once

#include <QString>

// Moves the file at from to to unless an item is at to, in one step; returns 0
// or the errno value (EEXIST when the name is taken). Outputs written for the
// user go through this so two writers never take one name.
int moveWithoutReplacing(const QString& from, const QString& to);
