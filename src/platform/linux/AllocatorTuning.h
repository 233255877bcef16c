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
// Each arena still keeps what it cannot trim (up to the trim threshold at its
// top, its free chunks between live ones), and glibc makes one for nearly every
// thread that allocates (up to eight per core: some forty after the editor and
// an export). Eight keep the pools' threads apart without that many leftovers.
inline constexpr int allocatorArenas = 8;

// Sets the three, once, before the program starts its threads; true when glibc took them.
bool tuneAllocator();

// Gives the allocator's free memory back to the system: malloc_trim, then the
// free top of every thread arena. malloc_trim merges an arena's small freed
// blocks into its top but trims only the main arena's top; a thread arena's
// top shrinks only when a large block is freed into it. Pieces of a model
// freed by a thread that lives on (a job's) stayed resident that way, tens of
// megabytes. Blocking, a few milliseconds; not for the GUI thread.
void releaseFreeHeap();
