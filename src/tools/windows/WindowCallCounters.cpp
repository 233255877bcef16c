/*
 * Counts calls by kind in one process-wide state, where a single mutex guards both the switch and
 * the values. A measurement runs from resetAndStart() to stop(), and read() copies the values out.
 */
#include "tools/windows/WindowCallCounters.h"

#include <QMutex>

namespace WindowCallCounters {
namespace {

struct State {
    QMutex lock;
    bool counting = false;
    Values values;
};

State& state()
{
    // Created on first use; C++ makes this initialisation happen once even when several threads
    // arrive together.
    static State s;
    return s;
}

} // namespace

qint64 Values::accessibilityTotal() const
{
    return appLookupCalls + attributeReadCalls + settableCheckCalls + attributeWriteCalls
         + hitTestCalls;
}

void count(Call call)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    if (!s.counting)
        return;
    Values& v = s.values;
    switch (call) {
    case Call::windowListCalls: ++v.windowListCalls; break;
    case Call::appLookupCalls: ++v.appLookupCalls; break;
    case Call::attributeReadCalls: ++v.attributeReadCalls; break;
    case Call::settableCheckCalls: ++v.settableCheckCalls; break;
    case Call::attributeWriteCalls: ++v.attributeWriteCalls; break;
    case Call::hitTestCalls: ++v.hitTestCalls; break;
    }
}

void resetAndStart()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    s.values = {};
    s.counting = true;
}

void stop()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    // The values stay, so they can still be read after counting ends.
    s.counting = false;
}

Values read()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    return s.values;
}

} // namespace WindowCallCounters
