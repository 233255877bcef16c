#pragma once

#include <QHash>
#include <QList>
#include <QMutex>

#include <string>
#include <thread>

struct xcb_connection_t;

// The key grabs of X clients that connect after it: which keys each asked for
// and which it gave back (by ungrabbing them or by closing its connection),
// seen through the server's RECORD extension. A grab tried and given back at
// once leaves no other trace.
class KeyGrabWatch {
public:
    KeyGrabWatch();
    ~KeyGrabWatch();
    KeyGrabWatch(const KeyGrabWatch&) = delete;
    KeyGrabWatch& operator=(const KeyGrabWatch&) = delete;

    // False when the server records nothing (no RECORD extension).
    bool isWatching() const { return context_ != 0; }
    // A client grabbed the key and has given it back since.
    bool sawGrabGivenBack(quint8 keycode) const;
    // The keycodes seen, for a failure message.
    std::string seen() const;

private:
    void read();

    xcb_connection_t* control_ = nullptr;
    xcb_connection_t* data_ = nullptr;
    quint32 context_ = 0;
    std::thread reader_;
    mutable QMutex mutex_;
    // By client (its resource base): the keys it holds.
    QHash<quint32, QList<quint8>> held_;
    QList<quint8> grabbed_;
    QList<quint8> givenBack_;
};
