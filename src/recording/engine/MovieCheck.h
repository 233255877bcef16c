#pragma once

#include <QString>

#include <optional>

// What the stop of an interrupted recording needs to know of the movie it
// left: whether it plays, and how long it is.
struct MovieCheck {
    // It opens as a movie and a picture of its video stream decodes.
    bool isPlayable = false;
    // The container's duration, else the end of its last packet; nothing
    // when the file does not open or holds no timed packet.
    std::optional<double> duration;
};

// Reads the file; any thread.
MovieCheck checkMovie(const QString& path);
