#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointF>

#include <optional>
#include <utility>

class QWidget;

// Where the left button went down and up, exactly as the X server reports it:
// root-window device pixels with their fractions. Qt hands widgets pointer
// positions rounded to whole logical pixels, which on a scaled screen moves a
// corner by half a pixel; a selection must land exactly where it was dragged.
// Listens while it exists; reports nothing off X11.
class NativePointerButtons : public QAbstractNativeEventFilter {
public:
    NativePointerButtons();
    ~NativePointerButtons() override;
    NativePointerButtons(const NativePointerButtons&) = delete;
    NativePointerButtons& operator=(const NativePointerButtons&) = delete;

    // The last press / release not taken yet; taking it clears it.
    std::optional<QPointF> takePress() { return std::exchange(press_, std::nullopt); }
    std::optional<QPointF> takeRelease() { return std::exchange(release_, std::nullopt); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Keeps the pointer's moves over the window from reaching this process, its
    // buttons still do: a pointer reports a move every few milliseconds, and each
    // report wakes two threads here. A window that follows the pointer asks where
    // it is once a frame instead. Off X11 the moves still come.
    void leaveOutMoves(QWidget* window) const;

private:
    int xinputOpcode_ = -1;
    std::optional<QPointF> press_;
    std::optional<QPointF> release_;
};
