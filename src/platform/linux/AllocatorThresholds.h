#pragma once

#include <cstddef>

// glibc raises its mapping threshold to the size of the largest mapped block
// freed so far (up to 32 MiB) and its trim threshold to twice that. After one
// large picture or frame has come and gone, each thread's arena keeps up to
// that much freed memory at its top, and malloc_trim gives back the top of the
// main arena only: a session of tools left tens of megabytes resident in the
// pool threads' arenas after the purge. Fixed thresholds keep large blocks in
// mappings of their own and let an arena give its free top back as it frees.
inline constexpr std::size_t allocatorMappingThreshold = std::size_t(1) << 20;
inline constexpr std::size_t allocatorTrimThreshold = std::size_t(512) << 10;

// Sets both, once, before the program starts its threads; true when glibc took them.
bool fixAllocatorThresholds();
