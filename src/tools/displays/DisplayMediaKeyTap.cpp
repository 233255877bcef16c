/*
 * Decides for each grabbed media key whether it is taken, and on which display it acts. The grab
 * calls handle, which resolves the key against a snapshot of the routing state and answers at once
 * whether to swallow it. The action itself is queued to the thread of this object, where onAction
 * runs.
 */
#include "tools/displays/DisplayMediaKeyTap.h"

#include <QMetaObject>

// Replaces the three values under one lock, so a reader can't see new bounds with an old audio
// display.
void DisplayMediaKeyTap::LockedRoutingState::set(bool enabled, std::vector<Bounds> externalBounds,
                                                 std::optional<quint32> ddcAudioDisplayID)
{
    std::lock_guard guard(lock_);
    values_ = {enabled, std::move(externalBounds), ddcAudioDisplayID};
}

// Returns a copy, so resolve can search it without holding the lock.
DisplayMediaKeyTap::LockedRoutingState::Values DisplayMediaKeyTap::LockedRoutingState::get() const
{
    std::lock_guard guard(lock_);
    return values_;
}

DisplayMediaKeyTap::DisplayMediaKeyTap(std::unique_ptr<MediaKeyGrab> grab, QObject* parent)
    : QObject(parent), grab_(std::move(grab))
{
}

// The grab's callback holds this object, so it is stopped before the members go away.
DisplayMediaKeyTap::~DisplayMediaKeyTap() { stop(); }

bool DisplayMediaKeyTap::start()
{
    if (!grab_)
        return false;
    if (grab_->isRunning())
        return true;
    return grab_->start([this](const MediaKeyEvent& event) { return handle(event); });
}

void DisplayMediaKeyTap::stop()
{
    if (grab_)
        grab_->stop();
}

bool DisplayMediaKeyTap::isRunning() const { return grab_ && grab_->isRunning(); }

std::optional<DisplayMediaKeyTap::Action> DisplayMediaKeyTap::resolve(const LockedRoutingState& routing, int keyType,
                                                                      bool fine, QPointF location)
{
    const auto values = routing.get();
    if (!values.enabled)
        return std::nullopt;
    switch (keyType) {
    case 2:
    case 3:
        // The edges count as inside, so at x = 1920 between two displays side by side the one
        // listed first gets the key.
        for (const auto& b : values.externalBounds) {
            if (b.screenBounds.contains(location))
                return Action{Action::Kind::brightness, b.id, keyType == 2 ? 1.0 : -1.0, fine};
        }
        return std::nullopt;
    case 0:
    case 1:
        if (!values.ddcAudioDisplayID)
            return std::nullopt;
        // Volume and mute go to the audio display wherever the pointer is.
        return Action{Action::Kind::volume, *values.ddcAudioDisplayID, keyType == 0 ? 1.0 : -1.0, fine};
    case 7:
        if (!values.ddcAudioDisplayID)
            return std::nullopt;
        return Action{Action::Kind::mute, *values.ddcAudioDisplayID, 1, false};
    default:
        return std::nullopt;
    }
}

bool DisplayMediaKeyTap::handle(const MediaKeyEvent& event)
{
    // Fine steps need Shift and Alt together.
    const auto action = resolve(routing_, event.keyType, event.shift && event.alt, QPointF(event.pointer));
    if (!action)
        return false;
    // Releases and held mute are swallowed without a second toggle.
    if (event.isDown && !(event.isRepeat && event.keyType == 7))
        deliver(*action);
    return true;
}

void DisplayMediaKeyTap::deliver(const Action& action)
{
    // Queued: the grab's thread never waits for the GUI thread.
    QMetaObject::invokeMethod(this, [this, action] {
        // Looked up when the queued call runs, so a handler set after the press still gets it. Qt
        // drops the call if this object is destroyed first.
        if (onAction)
            onAction(action);
    }, Qt::QueuedConnection);
}
