#pragma once

#include "platform/HotKeySystem.h"

#include <map>
#include <set>
#include <utility>

// Stands in for the desktop's key grabs: grants every combination but those in
// `taken`, and presses keys on request.
class FakeHotKeySystem : public HotKeySystem {
public:
    std::set<std::pair<quint32, quint32>> taken;
    std::map<quint32, std::pair<quint32, quint32>> grabbed;
    int registerCalls = 0;

    bool registerHotKey(quint32 id, quint32 keyCode, quint32 modifiers) override
    {
        ++registerCalls;
        if (taken.contains({keyCode, modifiers}))
            return false;
        grabbed[id] = {keyCode, modifiers};
        return true;
    }
    void unregisterHotKey(quint32 id) override { grabbed.erase(id); }
    void press(quint32 id) { Q_EMIT pressed(id); }
};
