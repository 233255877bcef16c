#pragma once

#include <cstddef>
#include <cstdint>

// The read-only parts of the running program as mapped from its file: the code,
// the constant data, the symbol and unwind tables. Start-up runs through much
// of them once (the services' set-up, the first window), and each page it
// touched stays mapped, along with the neighbours the kernel maps around a
// fault; the idle program runs a small part of them again.
struct ProgramPages {
    std::uintptr_t first = 0; // page-aligned
    std::size_t bytes = 0;
};

// Unmaps the pages from this process; they stay in the page cache, and a read
// maps them again. Returns the bytes released.
std::size_t releasePages(const ProgramPages& pages);

// The whole pages of each read-only segment of the program, in address order;
// at most four.
struct ProgramReadOnlySegments {
    ProgramPages segments[4];
    int count = 0;
};
ProgramReadOnlySegments programReadOnlySegments();

// Unmaps the read-only pages of the program and of every library loaded beside
// it (the vdso aside): code, constants, symbol and unwind tables; and pages out
// those of the files read through a map (fonts, caches), which the next read
// takes from the file again. The program's pages stay in the page cache, and
// the code that runs again maps its pages again, so this loses nothing. A
// segment holding private copies of its pages (text relocations, a probe's
// breakpoints, a page made writable and written) keeps them: dropped, they
// would read back as the file's bytes. Left alone while a debugger traces the
// process, whose breakpoints live in such copies. Returns the bytes released.
std::size_t releaseProgramPages();
