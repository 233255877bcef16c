#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// The numbers of a toast: how long it stays, how large its panel is and where
// it sits. Pure functions, so the rules can be held in tables.
namespace StudioToastRules {

constexpr double minimumDelay = 2.0;
constexpr double hoverLeaveLimit = 2.2;
constexpr int proposedWidth = 436;
constexpr int minimumWidth = 336;
constexpr int maximumWidth = 436;
constexpr int minimumHeight = 74;
constexpr int cornerInset = 18;
// The visible area used when no screen is known.
constexpr QRect noScreenFrame{0, 0, 1200, 800};

// The larger of the wished time and 2 s; a time that is not a number counts as none.
double autoDismissDelay(double duration);
// After the pointer leaves: the toast's own delay, but never more than 2.2 s.
double hoverLeaveDelay(double autoDismissDelay);
// A delay in whole milliseconds for a timer; very long delays are capped at what a timer holds.
int timerMilliseconds(double seconds);

// The panel's size from the content's fitting size: width 336…436, height at least 74.
QSize panelSize(const QSize& fitting);
// The panel 18 px in from the top-right corner of the visible area (or of 1200 × 800 at the origin).
QRect panelFrame(const std::optional<QRect>& visibleFrame, const QSize& size);

// Whether a toast with this symbol tells of a failure (a warning sign, a cross,
// a camera or picture that could not be had): such toasts are logged.
bool showsFailure(const QString& symbol);

} // namespace StudioToastRules
