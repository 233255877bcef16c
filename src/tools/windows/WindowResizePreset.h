#pragma once

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <chrono>
#include <optional>

// Fixed window sizes the recording tools offer.
enum class WindowResizePreset { hd16x9, large16x9, vertical9x16, classic4x3, square1x1 };

namespace WindowResizePresets {

const QList<WindowResizePreset>& allCases();
// The label the recording tools show, "16:9 (1280×720)".
QString rawValue(WindowResizePreset preset);
std::optional<WindowResizePreset> fromRawValue(const QString& raw);
QSize size(WindowResizePreset preset);

// The preset's size centred on the window's centre and clamped into the
// visible frame of the screen it overlaps most.
QRectF targetFrame(WindowResizePreset preset, const QRectF& current, const QList<QRectF>& screens);

// Resizes the process's window (the one matching the hints, else its focused
// one) and gives the frame it ended with; nothing without input control, a
// window, or screens, and for a full-screen or minimised window. Blocks until
// the window manager has placed it, at most `settle` (what it reached by then
// is the result).
std::optional<QRectF> apply(WindowResizePreset preset, qint32 pid, const std::optional<QString>& titleHint,
                            const QRectF& frameHint,
                            std::chrono::milliseconds settle = std::chrono::milliseconds(300));

} // namespace WindowResizePresets
