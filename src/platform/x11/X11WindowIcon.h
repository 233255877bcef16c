#pragma once

#include <QImage>

#include <cstdint>
#include <span>

// Icons a window carries in _NET_WM_ICON: a list of (width, height, then
// width × height ARGB pixels). The property comes from another client, so each
// size is checked against what is left of the list, and sides above 1024 end
// the walk.
namespace X11WindowIcon {
constexpr int maximumSide = 1024;
// The icon whose larger side is nearest `wanted` (the larger icon on a tie);
// null when the list holds no whole icon.
QImage nearest(std::span<const uint32_t> property, int wanted = 256);
} // namespace X11WindowIcon
