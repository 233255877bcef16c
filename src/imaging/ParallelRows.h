#pragma once

#include <functional>

// Runs work(begin, end) over [0, count) in chunks, on the calling thread and on
// whatever threads of the global pool are free right now. The caller always
// takes part and never waits on queued work, so it is safe to call from a pool
// thread even when the pool is busy.
void parallelRows(int count, int minimumChunk, const std::function<void(int begin, int end)>& work);
