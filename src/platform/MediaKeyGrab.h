#pragma once

#include <QPoint>

#include <functional>
#include <memory>

// One press or release of a brightness, volume or mute key.
struct MediaKeyEvent {
    // 0 sound up, 1 sound down, 2 brightness up, 3 brightness down, 7 mute.
    int keyType = 0;
    bool isDown = true;
    // A press while the key is already down.
    bool isRepeat = false;
    bool shift = false;
    bool alt = false;
    // The pointer in global coordinates.
    QPoint pointer;
};

// Takes the brightness, volume and mute keys before any application sees
// them. The decision runs on the grab's own thread and must answer at once:
// true swallows the key, false passes it on as if nothing had looked.
class MediaKeyGrab {
public:
    using Decide = std::function<bool(const MediaKeyEvent&)>;
    virtual ~MediaKeyGrab() = default;
    // False when any key is held by another client (the desktop owns them);
    // nothing stays grabbed then.
    virtual bool start(Decide decide) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // Passive grabs on an X connection of its own; null without a display.
    static std::unique_ptr<MediaKeyGrab> createX11();
};
