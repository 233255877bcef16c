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
    static State s;
    return s;
}

} // namespace

qint64 Values::accessibilityTotal() const
{
    return axCreateAppCalls + axSetTimeoutCalls + axCopyAttributeCalls + axIsSettableCalls + axSetAttributeCalls
         + axHitTestCalls;
}

void count(Call call)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    if (!s.counting)
        return;
    Values& v = s.values;
    switch (call) {
    case Call::cgWindowListCalls: ++v.cgWindowListCalls; break;
    case Call::axCreateAppCalls: ++v.axCreateAppCalls; break;
    case Call::axSetTimeoutCalls: ++v.axSetTimeoutCalls; break;
    case Call::axCopyAttributeCalls: ++v.axCopyAttributeCalls; break;
    case Call::axIsSettableCalls: ++v.axIsSettableCalls; break;
    case Call::axSetAttributeCalls: ++v.axSetAttributeCalls; break;
    case Call::axHitTestCalls: ++v.axHitTestCalls; break;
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
    s.counting = false;
}

Values read()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    return s.values;
}

} // namespace WindowCallCounters
