#pragma once

class QThreadPool;

// The pool for work that mostly waits: on a file system that may hang, the
// network, a child process or a device. On Qt 6.4 the global pool is also
// the raster painter's and image scaler's: they hand it slices of their work
// and block until those are done, so a global pool held by waits stalls
// painting, and on a two-core machine two waits are the whole pool. Work
// that computes stays on the global pool.
QThreadPool* waitingWorkPool();
