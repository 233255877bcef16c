/*
 * Keeps a table of live hot keys beside the desktop's own grabs. Registration grabs the keys
 * first, then enters handler and object under one id; a press comes back with that id and is
 * looked up here. The mutex guards both maps, the id counter and the suspended flag, and is
 * released before the desktop or a handler is called, so a handler may register or unregister
 * without deadlock. The table holds plain pointers: the caller owns each object, and its
 * destructor removes the entry.
 */
#include "services/hotkeys/GlobalHotKeyRegistry.h"

#include "platform/HotKeySystem.h"
#include "platform/x11/X11HotKeySystem.h"

#include <QMetaObject>

GlobalHotKeyRegistry::GlobalHotKeyRegistry(std::unique_ptr<HotKeySystem> system, QObject* parent)
    : QObject(parent), system_(std::move(system))
{
    // Queued: a handler never runs inside the desktop's event read.
    connect(system_.get(), &HotKeySystem::pressed, this, &GlobalHotKeyRegistry::handlePressed, Qt::QueuedConnection);
}

GlobalHotKeyRegistry::~GlobalHotKeyRegistry() = default;

GlobalHotKeyRegistry& GlobalHotKeyRegistry::shared()
{
    static GlobalHotKeyRegistry registry(std::make_unique<X11HotKeySystem>());
    return registry;
}

// The caller must hold lock_. Suspended registrations still count as held, since they stay in the
// table.
bool GlobalHotKeyRegistry::isHeldLocked(const KeyCombo& combo) const
{
    for (const auto& [id, hotKey] : registry_) {
        if (hotKey->combo() == combo)
            return true;
    }
    return false;
}

std::unique_ptr<GlobalHotKey> GlobalHotKeyRegistry::registerHotKey(int keyCode, int modifiers, GlobalHotKey::Handler handler)
{
    const KeyCombo combo{keyCode, modifiers};
    quint32 id = 0;
    {
        QMutexLocker lock(&lock_);
        if (isHeldLocked(combo))
            return nullptr;
        // The id is used up even if the desktop then refuses: a refused first attempt takes 1 and
        // the next one gets 2.
        id = nextID_++;
    }
    // Negative values have no key and no modifier bits to grab.
    if (keyCode < 0 || modifiers < 0 || !system_->registerHotKey(id, quint32(keyCode), quint32(modifiers)))
        return nullptr;

    std::unique_ptr<GlobalHotKey> hotKey(new GlobalHotKey(*this, id, combo));
    bool suspended = false;
    {
        QMutexLocker lock(&lock_);
        // Checked again because the lock was free during the grab, when another thread may have
        // entered the same combination.
        if (isHeldLocked(combo)) {
            lock.unlock();
            system_->unregisterHotKey(id);
            return nullptr;
        }
        handlers_[id] = std::move(handler);
        registry_[id] = hotKey.get();
        suspended = suspended_;
    }
    // During a suspension the grab only shows whether the desktop grants the keys; it is given
    // back here, and resume() takes it again.
    if (suspended)
        system_->unregisterHotKey(id);
    else
        hotKey->registeredWithSystem_ = true;
    return hotKey;
}

void GlobalHotKeyRegistry::unregister(GlobalHotKey& hotKey)
{
    bool changed = false;
    // The exchange lets only one caller release the grab; after suspend() the flag is already
    // false, but erasing the entries still notifies.
    if (hotKey.registeredWithSystem_.exchange(false)) {
        system_->unregisterHotKey(hotKey.id());
        changed = true;
    }
    {
        QMutexLocker lock(&lock_);
        changed = handlers_.erase(hotKey.id()) > 0 || changed;
        changed = registry_.erase(hotKey.id()) > 0 || changed;
    }
    if (changed)
        postDidUnregister();
}

std::vector<GlobalHotKey*> GlobalHotKeyRegistry::liveHotKeysLocked() const
{
    std::vector<GlobalHotKey*> live;
    for (const auto& [id, hotKey] : registry_)
        live.push_back(hotKey);
    return live;
}

std::vector<GlobalHotKey*> GlobalHotKeyRegistry::liveHotKeys() const
{
    QMutexLocker lock(&lock_);
    return liveHotKeysLocked();
}

bool GlobalHotKeyRegistry::isSuspended() const
{
    QMutexLocker lock(&lock_);
    return suspended_;
}

std::vector<GlobalHotKey*> GlobalHotKeyRegistry::setSuspended(bool suspended)
{
    QMutexLocker lock(&lock_);
    // With flag and list taken under one lock, a concurrent registration is either in the list or
    // sees the new flag.
    suspended_ = suspended;
    return liveHotKeysLocked();
}

void GlobalHotKeyRegistry::suspend()
{
    for (GlobalHotKey* hotKey : setSuspended(true)) {
        if (hotKey->registeredWithSystem_.exchange(false))
            system_->unregisterHotKey(hotKey->id());
    }
}

void GlobalHotKeyRegistry::resume()
{
    bool lost = false;
    for (GlobalHotKey* hotKey : setSuspended(false)) {
        if (hotKey->isRegisteredWithSystem())
            continue;
        const KeyCombo combo = hotKey->combo();
        if (system_->registerHotKey(hotKey->id(), quint32(combo.keyCode), quint32(combo.modifiers)))
            hotKey->registeredWithSystem_ = true;
        else
            lost = true;
    }
    if (lost)
        postDidUnregister();
}

void GlobalHotKeyRegistry::handlePressed(quint32 id)
{
    GlobalHotKey::Handler handler;
    {
        QMutexLocker lock(&lock_);
        // A press queued before a suspension or an unregistration can arrive after it; the flag or
        // the missing id drops it.
        if (suspended_)
            return;
        auto it = handlers_.find(id);
        if (it == handlers_.end())
            return;
        // Copied, so the handler may remove its own entry while it runs.
        handler = it->second;
    }
    if (handler)
        handler();
}

void GlobalHotKeyRegistry::postDidUnregister()
{
    QMetaObject::invokeMethod(this, [this] { Q_EMIT didUnregister(); }, Qt::QueuedConnection);
}
