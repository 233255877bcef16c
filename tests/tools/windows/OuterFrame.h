#pragma once

#include "recording/overlay/OtherApplication.h"

#include <QMargins>
#include <QRectF>

// The outer frame as the tools see it: the client's rectangle from xwininfo
// widened by the extents xprop reports.
inline QRectF outerFrame(quint32 window)
{
    const QRect client = desktop::geometryOnRoot(window);
    const QString line = desktop::run(QStringLiteral("xprop"), {QStringLiteral("-id"), desktop::hex(window),
                                                                QStringLiteral("_NET_FRAME_EXTENTS")});
    const QStringList e = line.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (e.size() != 4)
        return QRectF(client);
    return QRectF(client.marginsAdded(
        QMargins(e[0].trimmed().toInt(), e[2].trimmed().toInt(), e[1].trimmed().toInt(), e[3].trimmed().toInt())));
}
