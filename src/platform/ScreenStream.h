#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

// One frame of a screen stream. An idle frame (nothing redrawn and no pointer
// move since the last one) carries no image.
struct ScreenFrame {
    QImage image;
    double hostSeconds = 0;
    bool complete = false;
};

// What a stream captures: a rectangle of the root window, or one window (a
// client window; its window-manager frame is what is recorded) when `window`
// is set. Frames come at `outputSize`, scaled when the source differs.
struct ScreenStreamRequest {
    QRect area;
    quint32 window = 0;
    QSize outputSize;
    bool showCursor = true;
    // Windows a rectangle capture shows what lies beneath of, in their place;
    // windows marked never captured (CaptureExclusion) are always among them.
    QList<quint32> excludedWindows;
    int maxFramesPerSecond = 60;
};

// A running capture that delivers frames on a thread of its own.
class ScreenStream {
public:
    using FrameHandler = std::function<void(const ScreenFrame&)>;
    // Told once, on the stream's thread, when the stream ends by itself.
    using StopHandler = std::function<void(const QString& reason)>;

    virtual ~ScreenStream() = default;
    // False, with `error` set, when capture cannot begin.
    virtual bool start(FrameHandler onFrame, StopHandler onStop, QString* error) = 0;
    // Returns once no handler runs any more; harmless twice.
    virtual void stop() = 0;

    // The X11 stream; null when no display can be reached.
    static std::unique_ptr<ScreenStream> create(const ScreenStreamRequest& request);
};
