#include "platform/linux/AllocatorThresholds.h"

#include <malloc.h>

bool fixAllocatorThresholds()
{
    // Setting either one ends glibc's own adjustment of both.
    return mallopt(M_MMAP_THRESHOLD, int(allocatorMappingThreshold)) == 1
        && mallopt(M_TRIM_THRESHOLD, int(allocatorTrimThreshold)) == 1;
}
