#pragma once

#include "video/engine/EditProject.h"
#include "video/engine/RenderScene.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QTextLayout>

#include <memory>
#include <optional>

// What every frame of an edit is composed from and that changes only with the
// edit: the canvas behind the recording, the drawn pointer arrow, key-cap labels
// and the smoothed pointer path. Geometry has its origin at the bottom left.

// The fill of a wallpaper whose picture cannot be had.
inline const RGBAColor missingWallpaperColor{0.15, 0.45, 0.96, 1};

// The canvas (pixelWidth × pixelHeight, premultiplied ARGB32): the fill and the
// recording's drop shadow. A canvas that cannot be made is black.
QImage renderBackgroundCanvas(int pixelWidth, int pixelHeight, const VideoBackgroundStyle& background,
                              const QRectF& canvasRect, const QRectF& videoRect, QSizeF canvasSize,
                              double cornerRadius);

// The arrow drawn along the pointer path at height pixels (at least 16 × 16),
// its hotspot on the tip. None when no bitmap can be made.
std::optional<CursorSprite> drawDefaultPointerArrow(int height);

// One key cap's label: the laid-out line, its width and the width of its cap
// (at least 30 units, 9 units either side of the label).
struct KeycapLabelLine {
    std::shared_ptr<QTextLayout> line;
    QColor color;
    double textWidth = 0;
    double keyWidth = 0;
};
KeycapLabelLine makeKeycapLabelLine(const QString& text, const QFont& font, const QColor& color, double scale);

// The smoothed pointer path of the recording from the trajectory cache; none
// without the drawn cursor, metadata or moves. duration must be finite.
std::optional<SolvedCursorTrajectory> cursorTrajectory(const VideoEditProject& project,
                                                       const std::optional<RecordingMetadata>& metadata,
                                                       double duration);
