/*
 * Draws one icon in a fixed square, choosing the fallback colour anew at each paint, so it follows
 * the scheme in effect.
 */
#include "tools/dropshelf/views/StashSymbol.h"

#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"

#include <QPainter>

#include <cmath>

StashSymbol::StashSymbol(QString symbol, double side, QColor color, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), color_(std::move(color))
{
    // Rounded up: a side of 14.2 gives 15.
    setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
}

void StashSymbol::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    StudioIcons::paint(p, QRectF(rect()), symbol_, color_.isValid() ? color_ : StudioControlColors::secondaryOf(*this));
}
