#pragma once

#include "tools/network/NetworkSettings.h"

#include <QFont>
#include <QIcon>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// The tray icon's content: the upload rate above the download rate, each in
// its theme colour, no arrows or labels. Laid out for whatever size the tray
// gives the icon, every glyph inside it: the font shrinks and the texts drop
// "/s" and then their unit letter to fit; where two lines cannot fit, the
// larger rate is shown alone.
class NetworkSpeedStatusView {
public:
    // False (and nothing to redraw) when nothing shown changes. The rates
    // only say which is the larger.
    bool update(const QString& uploadText, const QString& downloadText, NetworkColorTheme colorTheme,
                double uploadRate = 0, double downloadRate = 0);

    const QString& uploadText() const { return uploadText_; }
    const QString& downloadText() const { return downloadText_; }
    NetworkColorTheme colorTheme() const { return colorTheme_; }

    struct Line {
        QString text;
        bool isUpload = true;
        QPointF baseline;
    };
    struct Layout {
        QFont font;
        QList<Line> lines;
    };
    Layout layout(const QRectF& bounds) const;

    void draw(QPainter& painter, const QRectF& bounds, bool isDark) const;
    // An icon that draws the current texts at any size asked of it.
    QIcon icon(bool isDark) const;

    static const QFont& statusFont();

private:
    QString uploadText_ = QStringLiteral("0B/s");
    QString downloadText_ = QStringLiteral("0B/s");
    NetworkColorTheme colorTheme_ = NetworkColorTheme::amberEmerald;
    bool uploadIsLarger_ = false;
};
