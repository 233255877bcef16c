#pragma once

#include "ui/controls/ContinuousRange.h"

#include "services/theme/StudioTextStyle.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QFrame;
class QLabel;
class QSlider;
class QWidget;

// Pieces the Displays page, its cards and the menu-bar section share.
namespace DisplayViewParts {

// A level's whole percentage, halves away from zero: 0.126 reads "13%".
QString percentText(double level);

// Levels from 0 to 1 on a fine whole-step slider.
inline constexpr ContinuousRange levelRange{0, 1};
// A horizontal slider over levelRange.
QSlider* levelSlider(const QString& accessibleName, const QColor& tint, QWidget* parent);

// The system font at a base size, scaled by the user's font size.
QFont customFont(double baseSize, QFont::Weight weight, StudioFontDesign design = StudioFontDesign::standard);

QLabel* label(QWidget* parent);
void setTextColor(QLabel* label, const QColor& color);
// A text on a capsule: colours, the fill and the padding around the text.
void setCapsule(QLabel* label, const QColor& text, const QColor& fill, int horizontal, int vertical);
// Takes a widget off the screen now and deletes it once control returns to
// the event loop: it may be the sender of the click being handled.
void retire(QWidget* widget);
// A symbol of the icon table as a button icon of side points at the device pixel ratio.
QIcon symbolIcon(const QString& symbol, const QColor& color, int side, qreal ratio);
// A hairline between sections.
QFrame* divider(QWidget* parent);

// The colours of the widget's light or dark palette.
QColor secondary(const QWidget& widget);
QColor orange(const QWidget& widget);
QColor green(const QWidget& widget);
bool isDark(const QWidget& widget);

} // namespace DisplayViewParts
