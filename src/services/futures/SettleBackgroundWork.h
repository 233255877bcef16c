#pragma once

#include <functional>

class QThreadPool;

// Lets the work still running on Qt's global pool and on our own pools finish and delivers the
// continuations it posts to the application object, while that object is whole.
// Call it after the event loop ends and before the application is destroyed: a
// continuation posted during the application's own teardown is destroyed
// undelivered, which finishes the next future in its chain with no context
// (a Qt assertion in a debug build, a dropped continuation in any other).
void settleBackgroundWork();

// Work on a thread of its own (not a pool) that posts continuations too: its
// owner registers how to finish what is running or due now, answering whether
// there was any. Such a thread is often joined only at static destruction,
// after the application is gone.
void settleAlsoWith(std::function<bool()> finishDueWork);
// The same for a pool of its own that lives to static destruction.
void settleAlsoPool(QThreadPool& pool);
