#pragma once

// Seconds of the monotonic clock (CLOCK_MONOTONIC): the clock every captured
// frame and sound buffer of a recording is stamped on.
double hostSeconds();
