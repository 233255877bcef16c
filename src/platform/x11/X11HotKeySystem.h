#pragma once

#include "platform/HotKeySystem.h"

#include <QByteArray>
#include <QMutex>

#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;

// Global hot keys as passive key grabs on the root window, through a
// connection of our own so they work under any Qt platform plugin.
class X11HotKeySystem : public HotKeySystem {
    Q_OBJECT
public:
    // An empty display name means $DISPLAY.
    explicit X11HotKeySystem(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~X11HotKeySystem() override;

    bool isConnected() const { return connection_ != nullptr; }

    bool registerHotKey(quint32 id, quint32 keyCode, quint32 modifiers) override;
    void unregisterHotKey(quint32 id) override;

private:
    struct Grab {
        xcb_keycode_t keycode = 0;
        quint16 mask = 0;
        std::vector<quint16> variants;
    };

    void readEvents();
    // xcb queues events it meets while waiting for our replies; the socket
    // stays quiet about those, so read them once control is back in the loop.
    void drainLater();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    std::unique_ptr<QSocketNotifier> notifier_;
    QMutex mutex_;
    std::map<quint32, Grab> grabs_;
    quint16 lockMasks_ = XCB_MOD_MASK_LOCK;
};
