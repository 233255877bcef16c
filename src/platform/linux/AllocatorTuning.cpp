#include "platform/linux/AllocatorTuning.h"

#include <malloc.h>

bool tuneAllocator()
{
    // Setting either threshold ends glibc's own adjustment of both.
    return mallopt(M_MMAP_THRESHOLD, int(allocatorMappingThreshold)) == 1
        && mallopt(M_TRIM_THRESHOLD, int(allocatorTrimThreshold)) == 1 && mallopt(M_ARENA_MAX, allocatorArenas) == 1;
}
