#pragma once

#include "menubar/MenuBarBatteryRenderModel.h"
#include "menubar/MenuBarFontSet.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The fonts of the drawn tray cards: the thirteen card fonts are fields of the
// panel's font set, so the cards share its ladder rather than build their own.
struct MenuBarCardFonts {
    static const MenuBarFontSet& cached(double scale) { return MenuBarFontSet::cached(scale); }
};

// A font's size in points of the cards (logical pixels).
double cardPointSize(const QFont& font);

// Accent colours of the cards (sRGB, opaque).
QColor cardGreen();
QColor cardGreenLight();
QColor cardCoral();
QColor cardCoralLight();
// The two stops of the memory gauge's horizontal gradient.
QList<QColor> greenGradientColors();
QList<QColor> coralGradientColors();

// The colour of a battery tone: the system green, red or orange, or the card's secondary text.
QColor toneColor(MenuBarBatteryRenderModel::AccentTone tone, bool isDark);

// A flat, rounded or gradient rectangle of a card, drawn in the order the card keeps them.
struct MenuBarCardLayer {
    QRectF frame;
    double cornerRadius = 0;
    QColor color = Qt::transparent;
    // Two or more stops: a horizontal gradient in place of the flat colour.
    QList<QColor> gradient;
    QColor borderColor = Qt::transparent;
    double borderWidth = 0;
    bool hidden = true;

    void paint(QPainter& painter) const;
};

// A text of a card: one line clipped or truncated at its end, or wrapped over
// as many lines as its frame holds.
struct MenuBarCardLabel {
    enum class Mode { wrap, truncate, clip };
    Mode mode = Mode::clip;
    bool alignRight = false;
    QString text;
    QFont font;
    QColor color;
    // Shown as plain text: names and messages from outside never turn into markup.
    QString toolTip;
    QRectF frame;
    bool hidden = true;

    // The size the text wants on one line: its advance width and line height.
    QSizeF naturalSize() const;
    void paint(QPainter& painter) const;
};

MenuBarCardLabel makeCardLabel(bool alignRight, bool wraps, bool truncates);
// Puts a text, font, colour and tooltip into a label; a kern other than 0 spaces the letters by that many points.
void setCardLabel(MenuBarCardLabel& label, const QString& text, QFont font, const QColor& color,
                  const QString& toolTip, double kern = 0);
// (ceil(width) + 2, ceil(height)) of the natural size, zero for an empty text.
QSizeF measuredTextSize(const MenuBarCardLabel& label);
// Places the label in the slot: as high as its line (at most the slot), centred
// vertically, against the slot's left or right edge.
void placeCardLabel(MenuBarCardLabel& label, const QRectF& slot, bool right = false);

// A symbol or icon of a card, scaled down (never up) to fit its frame and centred.
struct MenuBarCardImage {
    QImage image;
    QRectF frame;
    bool hidden = true;

    // The image's size in points, zero without an image.
    QSizeF size() const;
    void paint(QPainter& painter) const;
};

// Side of an image slot that is at least `minimum` and holds the image.
double cardImageSide(const MenuBarCardImage& image, double minimum);

// Tooltips of plain texts: escaped so that Qt's rich-text tooltips show them verbatim.
QString plainToolTip(const QString& text);
