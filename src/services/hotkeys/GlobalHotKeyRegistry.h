#pragma once

#include "services/hotkeys/GlobalHotKey.h"

#include <QMutex>
#include <QObject>

#include <memory>
#include <unordered_map>
#include <vector>

class HotKeySystem;

// The process-wide table of global hot keys: one live registration per
// combination, ids from 1 never reused, and a suspension that takes every
// registration off the desktop while a shortcut recorder listens.
class GlobalHotKeyRegistry : public QObject {
    Q_OBJECT
public:
    // The name of the in-process notification didUnregister() stands for.
    static constexpr const char* didUnregisterNotification = "BrimoraGlobalHotKeyDidUnregister";

    explicit GlobalHotKeyRegistry(std::unique_ptr<HotKeySystem> system, QObject* parent = nullptr);
    ~GlobalHotKeyRegistry() override;
    // Grabs keys on $DISPLAY; with no display every registration is refused.
    static GlobalHotKeyRegistry& shared();

    std::unique_ptr<GlobalHotKey> registerHotKey(int keyCode, int modifiers, GlobalHotKey::Handler handler);

    // The registrations alive now, in no particular order.
    std::vector<GlobalHotKey*> liveHotKeys() const;
    bool isSuspended() const;
    // Takes every live registration off the desktop; they stay in the table.
    void suspend();
    // Registers them again. One that the desktop refuses now (another client
    // took its keys meanwhile) is reported through didUnregister(), so its
    // owner learns that it no longer fires.
    void resume();

Q_SIGNALS:
    // Posted (queued) whenever a registration ended or lost its keys.
    void didUnregister();

private:
    friend class GlobalHotKey;
    void unregister(GlobalHotKey& hotKey);
    void handlePressed(quint32 id);
    void postDidUnregister();
    bool isHeldLocked(const KeyCombo& combo) const;
    std::vector<GlobalHotKey*> liveHotKeysLocked() const;
    // Sets the flag and takes the live registrations in one step.
    std::vector<GlobalHotKey*> setSuspended(bool suspended);

    std::unique_ptr<HotKeySystem> system_;
    mutable QMutex lock_;
    std::unordered_map<quint32, GlobalHotKey::Handler> handlers_;
    std::unordered_map<quint32, GlobalHotKey*> registry_;
    quint32 nextID_ = 1;
    bool suspended_ = false;
};
