/*
 * Small helpers that give the Displays page and the menu-bar section the same sliders, labels,
 * fonts, icons and colours. Most build or restyle a plain Qt widget and keep no state here. Font
 * scale comes from the shared theme manager at the moment of the call, and the colour helpers read
 * the light or dark scheme of the widget passed in, so callers run them again when the theme
 * changes.
 */
#include "tools/displays/DisplayViewParts.h"

#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioDivider.h"
#include "ui/icons/StudioIcons.h"
#include "ui/pages/StatusColors.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QSlider>

#include <cmath>

namespace DisplayViewParts {

QString percentText(double level) { return roundedValueText(level, 100, QStringLiteral("%")); }

QSlider* levelSlider(const QString& accessibleName, const QColor& tint, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, ContinuousRange::steps);
    // Arrow keys move the level by a hundredth of the range and page steps by a tenth, whatever
    // the number of steps.
    slider->setSingleStep(ContinuousRange::steps / 100);
    slider->setPageStep(ContinuousRange::steps / 10);
    slider->setAccessibleName(accessibleName);
    QPalette palette = slider->palette();
    // The tint travels in the Highlight role; a caller that follows theme changes must replace
    // that same role.
    palette.setColor(QPalette::Highlight, tint);
    slider->setPalette(palette);
    return slider;
}

QFont customFont(double baseSize, QFont::Weight weight, StudioFontDesign design)
{
    return studioCustomFont(baseSize, weight, design, false, ThemeManager::shared().fontScale());
}

QLabel* label(QWidget* parent)
{
    auto* text = new QLabel(parent);
    // Display names come from outside, so markup in them must show as typed.
    text->setTextFormat(Qt::PlainText);
    return text;
}

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void setCapsule(QLabel* label, const QColor& text, const QColor& fill, int horizontal, int vertical)
{
    // Half the padded height gives round ends: a 16-pixel font height with vertical padding 2
    // gives a radius of 10. The radius follows the label's current font, so set the font first.
    const int radius = (label->fontMetrics().height() + 2 * vertical) / 2;
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: %3px; "
                                        "padding: %4px %5px; }")
                             .arg(text.name(QColor::HexArgb), fill.name(QColor::HexArgb))
                             .arg(radius)
                             .arg(vertical)
                             .arg(horizontal));
}

void retire(QWidget* widget)
{
    widget->hide();
    // The widget stays a child of its parent until it is deleted. Without its name, a search by
    // object name no longer finds it.
    widget->setObjectName(QString());
    widget->deleteLater();
}

QIcon symbolIcon(const QString& symbol, const QColor& color, int side, qreal ratio)
{
    // The image is drawn in device pixels, then marked with the ratio: side 12 at ratio 1.5 gives
    // 18 pixels shown as 12 points.
    QImage image = StudioIcons::image(symbol, int(std::lround(side * ratio)), color);
    image.setDevicePixelRatio(ratio);
    return QIcon(QPixmap::fromImage(image));
}

QFrame* divider(QWidget* parent) { return studioDivider(parent); }

QColor secondary(const QWidget& widget) { return StudioControlColors::secondaryOf(widget); }
QColor orange(const QWidget& widget) { return StatusColors::orange(StudioControlColors::colorSchemeOf(widget)); }
QColor green(const QWidget& widget) { return StatusColors::green(StudioControlColors::colorSchemeOf(widget)); }
bool isDark(const QWidget& widget) { return StudioControlColors::colorSchemeOf(widget) == ColorScheme::dark; }

} // namespace DisplayViewParts
