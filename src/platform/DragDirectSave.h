#pragma once

#include <QString>

#include <chrono>
#include <optional>

// The X direct-save protocol of the drag being dropped (XdndDirectSave0):
// archive managers and some browsers drag a file that does not exist yet and
// write it where the drop target asks. Only the target side is here.
namespace DragDirectSave {

// The drag format that announces it.
inline constexpr const char* format = "XdndDirectSave0";

// The file name the source proposes; none without one, or without X.
std::optional<QString> proposedName();

enum class Answer {
    saved,    // the file is written at the path
    fallback, // the source asks for the data to be read and written by the target
    failed,   // refused, no answer in time, or no source
};
// Asks the drag's source to write its file at the absolute path and waits at
// most `timeout` for its answer. `dropWindow` is the window the drop was sent
// to: a source tells its drops apart by it. The exchange must end before the
// drop is finished, so it blocks the calling thread meanwhile.
Answer save(const QString& path, quint32 dropWindow, std::chrono::milliseconds timeout);

} // namespace DragDirectSave
