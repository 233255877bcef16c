/*
 * Builds a composition's single render instruction and offers two pixel operations on placed
 * images. The instruction reads its track list from the shared scene, which it then keeps alive.
 * Both image functions return a new value and leave the pixels of their argument as they were.
 */
#include "video/engine/RenderScene.h"

#include <algorithm>
#include <cmath>

namespace {

QList<qint32> requiredTracks(const RenderScene& scene)
{
    QList<qint32> tracks{scene.screenTrackID};
    if (scene.cameraTrackID)
        tracks.append(*scene.cameraTrackID);
    return tracks;
}

} // namespace

// scene must not be null. The track list is read before the pointer is moved, because members are
// initialised in the order the class declares them; declaring scene first would dereference an
// emptied pointer.
RenderInstruction::RenderInstruction(TimeRange timeRange, std::shared_ptr<const RenderScene> scene)
    : timeRange(timeRange), requiredSourceTrackIDs(requiredTracks(*scene)), scene(std::move(scene))
{
}

PlacedImage orientedImage(const PlacedImage& image, const QTransform& preferredTransform)
{
    PlacedImage moved = image;
    moved.extent.moveTo(0, 0);
    const QTransform& t = preferredTransform;
    const bool identity = std::abs(t.m11() - 1) <= 0.001 && std::abs(t.m12()) <= 0.001 && std::abs(t.m21()) <= 0.001
                          && std::abs(t.m22() - 1) <= 0.001;
    if (identity || image.isNull())
        return moved;
    // Flip, turn, flip back in a bottom-left space is the plain turn in the
    // image's own top-left rows; transformed() puts the result at the origin.
    const QTransform turn(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
    moved.image = image.image.transformed(turn, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    moved.extent = QRectF(QPointF(0, 0), QSizeF(moved.image.size()));
    return moved;
}

PlacedImage applyOpacity(const PlacedImage& image, double alpha)
{
    const double a = std::clamp(std::isnan(alpha) ? 0.0 : alpha, 0.0, 1.0);
    if (a == 1 || image.isNull())
        return image;
    PlacedImage out = image;
    // The conversion may share its pixels with the argument; scanLine() detaches the copy before
    // the first write.
    out.image = image.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // In 256ths: alpha 0.5 gives 128 and turns a channel of 255 into 127. One factor for all four
    // channels keeps colour no greater than alpha, as premultiplied pixels require.
    const int scale = int(std::lround(a * 256));
    for (int y = 0; y < out.image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.image.scanLine(y));
        for (int x = 0; x < out.image.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba((qRed(p) * scale) >> 8, (qGreen(p) * scale) >> 8, (qBlue(p) * scale) >> 8,
                            (qAlpha(p) * scale) >> 8);
        }
    }
    return out;
}
