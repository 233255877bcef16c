#pragma once

#include <QImage>
#include <QUuid>

// One piece of the live preview of the stitched page, top to bottom.
struct ScrollingPreviewTile {
    QUuid id = QUuid::createUuid();
    QImage image;
    int pixelHeight = 0;

    static ScrollingPreviewTile fromImage(const QImage& image) { return {QUuid::createUuid(), image, image.height()}; }
};
