#pragma once

#include <QString>

// A failure of a recording: the recorder's own ("RecorderKit", codes 1-6) or
// one passed on from below (the system's errno, FFmpeg, the screen stream).
// The description is English; whoever shows it looks it up.
struct RecorderError {
    enum Code {
        noDisplay = 1,
        windowUnavailable = 2,
        videoInputRefused = 3,
        writerDidNotStart = 4,
        noVideoFrames = 5,
        writerFailed = 6,
    };

    QString domain;
    int code = 0;
    QString description;

    static RecorderError recorderKit(Code code);
    // errno's text, in the POSIX domain.
    static RecorderError posix(int error);
    static RecorderError ffmpeg(int error);
    static RecorderError stream(const QString& description);

    friend bool operator==(const RecorderError&, const RecorderError&) = default;
};
