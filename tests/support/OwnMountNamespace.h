#pragma once

// Tests that mount file systems run again in a mount namespace of their own, so
// their mounts never reach the machine's; a normal user gets a user namespace
// too, in which it may mount (and where permission bits do not hold).
//
// In the test process this runs the current test in such a child, checks that
// it passed and returns true: the test then returns. Inside the child it
// returns false and the test goes on.
bool reranInOwnMountNamespace();
