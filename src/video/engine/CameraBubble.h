#pragma once

#include "video/engine/RenderScene.h"

#include <QImage>
#include <QRectF>

// The camera image drawn into a frame: cropped to a centred square that fills
// the bubble rectangle, optionally with its own background blurred or with the
// person cut out onto the canvas. Rectangles are in pixel spaces whose origin is
// the bottom left; images keep their rows top first.

// The canvas (premultiplied ARGB32, canvas size) with the camera frame drawn into
// scene.cameraTargetRect as the scene's camera style asks. A bubble rectangle of
// 1 pixel or less leaves the canvas unchanged.
QImage compositeCameraBubble(const QImage& cameraFrame, const QImage& canvas, const RenderScene& scene,
                             double sourceTime);

// The square of the image, mirrored left to right when asked, scaled by scale
// and moved onto targetRect; the result covers exactly targetRect's pixels and
// is clear outside it.
PlacedImage placeCameraImage(const PlacedImage& image, const QRectF& square, double side, bool mirrored,
                             double scale, const QRectF& targetRect);
