/*
 * Forwards a registration's whole life to a registry: creation goes to the shared one, while
 * unregistering and destruction go to the one that made it.
 */
#include "services/hotkeys/GlobalHotKey.h"

#include "services/hotkeys/GlobalHotKeyRegistry.h"

GlobalHotKey::GlobalHotKey(GlobalHotKeyRegistry& registry, quint32 id, KeyCombo combo)
    : registry_(registry), id_(id), combo_(combo)
{
}

GlobalHotKey::~GlobalHotKey()
{
    unregister();
}

std::unique_ptr<GlobalHotKey> GlobalHotKey::create(int keyCode, int modifiers, Handler handler)
{
    return GlobalHotKeyRegistry::shared().registerHotKey(keyCode, modifiers, std::move(handler));
}

void GlobalHotKey::unregister()
{
    registry_.unregister(*this);
}
