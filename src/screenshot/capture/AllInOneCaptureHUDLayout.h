#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSizeF>

#include <optional>

namespace AllInOneCaptureHUDLayout {

// A toggle this soon after the last accepted one is a double press, and a click
// in one of our own windows this soon after showing is the click that showed it.
constexpr double toggleInterval = 0.15;
constexpr double ownClickGrace = 0.15;

constexpr int minimumWidth = 788;
constexpr int minimumHeight = 124;
constexpr int bottomGap = 34;

bool acceptsToggle(double now, double lastToggle);

// The first screen whose frame holds the pointer, else the primary one, else the first.
std::optional<qsizetype> screenIndex(const QList<QRect>& screenFrames, QPoint pointer,
                                     std::optional<qsizetype> primary);
// Where the bar goes when no screen is known.
QRect fallbackVisibleFrame();

// The bar's frame in the visible frame V (y grows downwards): at least 788 × 124,
// at most V less 32 × 48, centred, its bottom edge 34 above V's.
QRect frame(QSizeF fitting, const QRect& visible);

} // namespace AllInOneCaptureHUDLayout
