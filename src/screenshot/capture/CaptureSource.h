#pragma once

#include <QString>

// The labels a capture is stored and delivered with.
namespace CaptureSource {
inline QString area() { return QStringLiteral("Area"); }
inline QString previousArea() { return QStringLiteral("Prev Area"); }
inline QString window() { return QStringLiteral("Window"); }
inline QString fullScreen() { return QStringLiteral("Full Screen"); }
inline QString pinArea() { return QStringLiteral("Pin Area"); }
inline QString scrolling() { return QStringLiteral("Scrolling"); }
} // namespace CaptureSource
