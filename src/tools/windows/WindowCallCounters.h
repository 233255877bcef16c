#pragma once

#include <QtGlobal>

// Process-wide counts of the X requests that stand in for each window-server
// and accessibility call, for the benchmarks. Counting is off at launch; a
// counted call increments its counter under the lock only while it is on.
namespace WindowCallCounters {

enum class Call {
    cgWindowListCalls,
    axCreateAppCalls,
    axSetTimeoutCalls, // no X11 counterpart: stays 0
    axCopyAttributeCalls,
    axIsSettableCalls,
    axSetAttributeCalls,
    axHitTestCalls,
};

struct Values {
    qint64 cgWindowListCalls = 0;
    qint64 axCreateAppCalls = 0;
    qint64 axSetTimeoutCalls = 0;
    qint64 axCopyAttributeCalls = 0;
    qint64 axIsSettableCalls = 0;
    qint64 axSetAttributeCalls = 0;
    qint64 axHitTestCalls = 0;
    // Every counter but the window-list one.
    qint64 accessibilityTotal() const;
};

void count(Call call);
// Sets every counter to 0 and switches counting on.
void resetAndStart();
void stop();
Values read();

} // namespace WindowCallCounters
