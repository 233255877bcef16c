#pragma once

#include <QtGlobal>

// Process-wide counts of the X requests that stand in for each window-server
// and accessibility call, for the benchmarks. Counting is off at launch; a
// counted call increments its counter under the lock only while it is on.
namespace WindowCallCounters {

enum class Call {
    windowListCalls,
    appLookupCalls,
    attributeReadCalls,
    settableCheckCalls,
    attributeWriteCalls,
    hitTestCalls,
};

struct Values {
    qint64 windowListCalls = 0;
    qint64 appLookupCalls = 0;
    qint64 attributeReadCalls = 0;
    qint64 settableCheckCalls = 0;
    qint64 attributeWriteCalls = 0;
    qint64 hitTestCalls = 0;
    // Every counter but the window-list one.
    qint64 accessibilityTotal() const;
};

void count(Call call);
// Sets every counter to 0 and switches counting on.
void resetAndStart();
void stop();
Values read();

} // namespace WindowCallCounters
