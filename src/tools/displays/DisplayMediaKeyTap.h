#pragma once

#include "platform/MediaKeyGrab.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Takes over the brightness keys over external displays that Brimora dims,
// and the volume and mute keys while a monitor plays the sound; every other
// press passes unchanged. Actions reach the GUI thread through `onAction`.
class DisplayMediaKeyTap : public QObject {
    Q_OBJECT
public:
    struct Action {
        enum class Kind { brightness, volume, mute };
        Kind kind = Kind::brightness;
        quint32 displayID = 0;
        double deltaSign = 1;
        bool fine = false;
        friend bool operator==(const Action&, const Action&) = default;
    };
    struct Bounds {
        quint32 id = 0;
        QRectF screenBounds;
    };
    // Written by the GUI thread, read by the grab's thread, under the lock.
    class LockedRoutingState {
    public:
        void set(bool enabled, std::vector<Bounds> externalBounds, std::optional<quint32> ddcAudioDisplayID);
        struct Values {
            bool enabled = false;
            std::vector<Bounds> externalBounds;
            std::optional<quint32> ddcAudioDisplayID;
        };
        Values get() const;

    private:
        mutable std::mutex lock_;
        Values values_;
    };

    explicit DisplayMediaKeyTap(std::unique_ptr<MediaKeyGrab> grab, QObject* parent = nullptr);
    ~DisplayMediaKeyTap() override;

    LockedRoutingState& routing() { return routing_; }
    std::function<void(const Action&)> onAction;

    // False without a grab or when the desktop holds the keys.
    bool start();
    void stop();
    bool isRunning() const;

    static std::optional<Action> resolve(const LockedRoutingState& routing, int keyType, bool fine, QPointF location);
    // Whether the event is swallowed; queues the action for a delivered press.
    bool handle(const MediaKeyEvent& event);

private:
    void deliver(const Action& action);

    LockedRoutingState routing_;
    std::unique_ptr<MediaKeyGrab> grab_;
};
