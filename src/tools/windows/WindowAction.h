#pragma once

#include <QHashFunctions>
#include <QList>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

// The sixteen placements of the window manager. Rectangles here and in the
// rest of the window manager are X root coordinates (origin top left, y down).
enum class WindowAction {
    leftHalf,
    rightHalf,
    topHalf,
    bottomHalf,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    maximize,
    maximizeHeight,
    center,
    larger,
    smaller,
    nextDisplay,
    previousDisplay,
    restore,
};

inline size_t qHash(WindowAction action, size_t seed = 0) { return ::qHash(int(action), seed); }

// What a target computation gives.
struct WindowActionTarget {
    QRectF frame;
    int fractionIndex = 0;
    bool resetsCycle = true;

    friend bool operator==(const WindowActionTarget&, const WindowActionTarget&) = default;
};

namespace WindowActions {

// All cases in their order (the order hot keys are registered in).
const QList<WindowAction>& allCases();
// leftHalf through center: the actions a remembered rule can hold.
const QList<WindowAction>& rememberableActions();
// 1/2, 2/3, 3/4, 1/3, 1/4.
const std::array<double, 5>& cycleFractions();

QString rawValue(WindowAction action);
// Exact case names only; anything else is nothing.
std::optional<WindowAction> fromRawValue(const QString& raw);

// The English title, which is also the key of its translation.
QString title(WindowAction action);
QString symbolName(WindowAction action);
// The translated title; the eight halves and corners get " (2/3)" … " (1/4)"
// for fraction indexes 1 to 4.
QString localizedTitle(WindowAction action, std::optional<int> fractionIndex);

// Halves and corners: the placements that cycle through the fractions.
bool isFractional(WindowAction action);

// The action's rectangle on the screen the window overlaps most; screens are
// visible frames, their order decides next and previous and breaks ties.
std::optional<WindowActionTarget> targetFrame(WindowAction action, const QList<QRectF>& screens,
                                              std::optional<int> cycleIndex, const QRectF& windowFrame);
int nextFractionIndex(bool aligned, std::optional<int> cycleIndex, double ratio);

} // namespace WindowActions
