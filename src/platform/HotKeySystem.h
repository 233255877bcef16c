#pragma once

#include <QObject>

// The desktop's global key grabs. A registration takes an id chosen by the
// caller, a key code and a modifier mask in the stored (Carbon) form.
class HotKeySystem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HotKeySystem() override = default;

    // False when the combination cannot be had: unknown key, missing modifier,
    // held by another client, or no display.
    virtual bool registerHotKey(quint32 id, quint32 keyCode, quint32 modifiers) = 0;
    virtual void unregisterHotKey(quint32 id) = 0;

Q_SIGNALS:
    // Emitted from the event read; receivers must not call back synchronously.
    void pressed(quint32 id);
};
