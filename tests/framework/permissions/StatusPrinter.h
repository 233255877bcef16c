#pragma once

#include "framework/ToolManifest.h"

#include <ostream>

// Failures name the status instead of printing its byte.
static inline void PrintTo(PermissionStatus status, std::ostream* os)
{
    constexpr const char* names[] = {"granted", "denied", "notDetermined"};
    *os << names[int(status)];
}
