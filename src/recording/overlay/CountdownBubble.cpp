/*
 * Draws a disc with the seconds left inside a shrinking ring. It keeps no time itself: the owner
 * passes in the remaining seconds, and each change repaints from that value and the current theme.
 */
#include "recording/overlay/CountdownBubble.h"

#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// A length under 1 counts as 1, which keeps the division by total_ in paintEvent valid.
CountdownBubble::CountdownBubble(int seconds, ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent)
    , themeManager_(themeManager)
    , total_(std::max(seconds, 1))
    , remaining_(total_)
{
    setObjectName(QStringLiteral("CountdownBubble"));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&themeManager_, &ThemeManager::themeChanged, this, qOverload<>(&QWidget::update));
}

void CountdownBubble::setRemaining(double seconds)
{
    // Clamping lets a late caller pass a negative value and keeps the ring between empty and one
    // full turn.
    remaining_ = std::clamp(seconds, 0.0, total_);
    update();
}

int CountdownBubble::shownSeconds() const { return int(std::ceil(remaining_)); }

void CountdownBubble::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = themeManager_.preferredColorScheme() == ColorScheme::dark;
    const QColor fill = dark ? QColor(32, 32, 35) : QColor(250, 250, 252);
    const QColor text = dark ? QColor(245, 245, 247) : QColor(28, 28, 30);
    const QColor track = dark ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 22);

    // Half a pixel inwards keeps the outline, 1 wide, inside the widget.
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 30), 1));
    p.setBrush(fill);
    p.drawEllipse(disc);

    // The ring runs clockwise from the top and shrinks with the time left.
    const QRectF ring = disc.adjusted(14, 14, -14, -14);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(track, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(ring);
    // Qt counts arcs in sixteenths of a degree, negative being clockwise: 2.5 of 10 seconds left
    // gives -1440, a quarter turn.
    const int span = int(std::round(-360 * 16 * remaining_ / total_));
    p.setPen(QPen(themeManager_.resolvedAccentColor(), 7, Qt::SolidLine, Qt::RoundCap));
    if (span != 0)
        p.drawArc(ring, 90 * 16, span);

    p.setPen(text);
    p.setFont(studioCustomFont(64, QFont::Bold, StudioFontDesign::standard, true, 1.0));
    // The last paint, at zero seconds, still shows 1 and not 0.
    p.drawText(rect(), Qt::AlignCenter, QString::number(std::max(shownSeconds(), 1)));
}
