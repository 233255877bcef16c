#pragma once

#include <sys/types.h>

namespace ProcessWatch {
// Waits until the process ends or the time runs out; true when it has ended.
bool waitForExit(pid_t pid, int timeoutMs);
}
