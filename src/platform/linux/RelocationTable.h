#pragma once

#include "platform/linux/ProgramPages.h"

// The program's own table of load-time relocations (.rela.dyn): the loader
// reads all of it once, before main, and nothing reads it again. For a Qt
// program of our size it is some 900 KB of file pages that would otherwise
// stay mapped for the whole session. The pages lie wholly inside the table.
using RelocationTablePages = ProgramPages;

// The whole pages of the running program's table; empty when it has none.
RelocationTablePages relocationTablePages();

// Unmaps those pages from this process. They stay in the page cache, and a read
// would map them again, so this loses nothing. Returns the bytes released.
std::size_t releaseRelocationTable();
