#pragma once

#include "framework/ToolManifest.h"
#include "services/theme/Appearance.h"

#include <QColor>
#include <QFont>
#include <QList>

#include <functional>
#include <initializer_list>

class QLabel;
class StudioButton;
class QWidget;
class ThemeManager;

// The guide's text pieces: a label in a Studio font of a base size, scaled by
// the user's font size, in the primary or secondary text colour or a colour
// of its own. Labels are styled again whenever the theme changes.
namespace OnboardingLabels {

enum class Tone { primary, secondary };

QLabel* make(QWidget* parent, bool wraps);
void style(QLabel* label, const ThemeManager& theme, double baseSize, QFont::Weight weight, Tone tone);
void style(QLabel* label, const QFont& font, const QColor& color);
QColor toneColor(const QWidget& widget, Tone tone);

// "Granted" in green, else "Not Granted" in orange: denied and never asked read the same.
QString statusText(PermissionStatus status);
QColor statusColor(PermissionStatus status, ColorScheme scheme);

// Runs action (when set) each time the button is pressed, for as long as context lives.
void onPress(StudioButton* button, QObject* context, const std::function<void()>& action);
// The buttons not hidden, in the order given.
QList<StudioButton*> shown(std::initializer_list<StudioButton*> buttons);

} // namespace OnboardingLabels
