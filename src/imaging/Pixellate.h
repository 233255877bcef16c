#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>

// Square-cell pixellation for the formats GaussianBlur takes (others are
// converted to RGBA8888_Premultiplied). Grid lines run through gridOrigin
// (image coordinates, top-left origin) every cellSize pixels; a pixel belongs to
// the cell that holds its centre, and every cell shows the mean of its pixels,
// read from `input` with its edge pixels extended without limit. Returns the
// part covering `output`; a null image for empty rectangles or a cell under 1.
QImage pixellated(const QImage& image, double cellSize, QPointF gridOrigin, const QRect& input, const QRect& output);
