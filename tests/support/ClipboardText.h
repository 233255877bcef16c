#pragma once

#include "support/TempHome.h"

#include <QProcess>
#include <QString>

// The X clipboard as another program reads it, with xclip run to its end while
// this process keeps serving its own selection.
inline QString clipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    if (!waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 10000)) {
        xclip.kill();
        return {};
    }
    return QString::fromUtf8(xclip.readAllStandardOutput());
}
