/*
 * Sets a widget's highlight colour from an accent and keeps it in step with the theme.
 */
#include "ui/controls/AccentHighlight.h"

#include "services/theme/ThemeManager.h"

#include <QPalette>
#include <QWidget>

void tintHighlight(QWidget& widget, const QColor& accent, ThemeManager& themeManager)
{
    // The accent is captured by value, as the caller's colour may be gone when the theme changes.
    const auto apply = [&widget, accent, &themeManager] {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Highlight,
                         themeManager.resolvingAccentPlaceholder(accent, themeManager.preferredColorScheme(), false));
        widget.setPalette(palette);
    };
    apply();
    // With the widget as context, the connection ends when the widget does.
    QObject::connect(&themeManager, &ThemeManager::themeChanged, &widget, apply);
}
