#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The running application's icon, square, side pixels wide; without an
// installed icon, the accent blue with the initial.
QImage appIconImage(int side);

// The application's icon, drawn from its SVG at each size asked for: the file
// installed beside the program (share/icons/hicolor/scalable/apps/brimora.svg
// next to bin/). Null when that file is missing or broken.
QIcon applicationIcon();
QIcon applicationIcon(const QString& svgPath);
