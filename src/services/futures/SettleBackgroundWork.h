#pragma once

// Lets the work still running on the global and the waiting-work pools finish and delivers the
// continuations it posts to the application object, while that object is whole.
// Call it after the event loop ends and before the application is destroyed: a
// continuation posted during the application's own teardown is destroyed
// undelivered, which finishes the next future in its chain with no context
// (a Qt assertion in a debug build, a dropped continuation in any other).
void settleBackgroundWork();
