#pragma once

#include "tools/network/NetworkSettings.h"

#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

// The tray icon's content: the upload rate above the download rate, each in
// its theme colour, no arrows or labels. Painted at whatever size the tray
// gives the icon; texts wider than the slot are clipped.
class NetworkSpeedStatusView {
public:
    // False (and nothing to redraw) when all three equal what is shown.
    bool update(const QString& uploadText, const QString& downloadText, NetworkColorTheme colorTheme);

    const QString& uploadText() const { return uploadText_; }
    const QString& downloadText() const { return downloadText_; }
    NetworkColorTheme colorTheme() const { return colorTheme_; }

    void draw(QPainter& painter, const QRectF& bounds, bool isDark) const;
    // An icon that draws the current texts at any size asked of it.
    QIcon icon(bool isDark) const;

    static const QFont& statusFont();

private:
    QString uploadText_ = QStringLiteral("0B/s");
    QString downloadText_ = QStringLiteral("0B/s");
    NetworkColorTheme colorTheme_ = NetworkColorTheme::amberEmerald;
};
