#pragma once

#include <QImage>

// The running application's icon, square, side pixels wide; without an
// installed icon, the accent blue with the initial.
QImage appIconImage(int side);
