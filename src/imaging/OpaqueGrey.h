#pragma once

#include <QImage>

// The image as 8-bit grey with transparent parts laid on white, as they show
// on screen; what the text, barcode and face engines read.
QImage opaqueGrey(const QImage& image);
