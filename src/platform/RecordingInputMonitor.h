#pragma once

#include <QObject>
#include <QPoint>

#include <memory>
#include <optional>

// One pointer or key event seen anywhere on the desktop while a recording runs.
struct RecordingInputEvent {
    enum class Kind { pointerMoved, buttonPressed, keyPressed };
    Kind kind = Kind::pointerMoved;
    // The monotonic clock (hostSeconds) when the event was handled.
    double hostSeconds = 0;
    // The pointer in root pixels, the unit of a recording's captured rectangle…
    QPoint rootPosition;
    // …and in Qt's global coordinates, where our own windows are placed.
    QPoint globalPosition;
    // Presses: 0 primary, 1 secondary; other buttons give no press at all.
    int button = 0;
    // Keys: the stored key code of the key's unshifted symbol, none for a key
    // without one (modifiers among them).
    std::optional<int> keyCode;
    // Keys: the stored modifier mask (KeyCodeMapping) held at the press.
    quint32 modifiers = 0;
    // Keys: pressed again while still held down.
    bool isRepeat = false;
};

// Watches the pointer and, only when asked, the keyboard for a recording.
// It observes without taking anything from the windows events go to. Key
// events are handed on one at a time as they arrive and kept nowhere.
class RecordingInputMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False where the window system offers no way to observe.
    virtual bool start(bool pointer, bool keys) = 0;
    // Stops observing for good; nothing is selected afterwards.
    virtual void stop() = 0;
    // Where the pointer is now, in root pixels; nothing unless started.
    virtual std::optional<QPoint> pointerRootPosition() const = 0;

    // The one for the running platform: X11 under xcb, one that never starts elsewhere.
    static std::unique_ptr<RecordingInputMonitor> create(QObject* parent = nullptr);

Q_SIGNALS:
    void inputEvent(const RecordingInputEvent& event);
};
