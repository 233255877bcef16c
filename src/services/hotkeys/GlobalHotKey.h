#pragma once

#include "services/hotkeys/KeyCombo.h"

#include <atomic>
#include <functional>
#include <memory>

class GlobalHotKeyRegistry;

// One global shortcut registration. Destroying it unregisters it.
class GlobalHotKey {
public:
    using Handler = std::function<void()>;

    // A registration in the shared registry, or null when the combination is
    // already held in this process or the desktop refuses it. The handler runs
    // on the GUI thread for each press while live and not suspended.
    static std::unique_ptr<GlobalHotKey> create(int keyCode, int modifiers, Handler handler);

    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    quint32 id() const { return id_; }
    KeyCombo combo() const { return combo_; }
    // False while suspended, after unregister(), or when the combination could
    // not be taken back from the desktop after a suspension.
    bool isRegisteredWithSystem() const { return registeredWithSystem_.load(); }

    // Safe to call again; only the call that changes something notifies.
    void unregister();

private:
    friend class GlobalHotKeyRegistry;
    GlobalHotKey(GlobalHotKeyRegistry& registry, quint32 id, KeyCombo combo);

    GlobalHotKeyRegistry& registry_;
    const quint32 id_;
    const KeyCombo combo_;
    std::atomic<bool> registeredWithSystem_ = false;
};
