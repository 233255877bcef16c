#pragma once

#include "imaging/ImageProperties.h"

#include <QByteArray>

// Writes an image's properties into encoded bytes with exiv2: the orientation,
// the TIFF, EXIF, GPS and IPTC dictionaries and the XMP tags. A maker note's
// lens model and lens and body serial numbers become the standard EXIF tags;
// its other lens tags have no writable form and are left out. PNG text
// chunks are the PNG encoder's. A thumbnail only when one is given.

// PNG, JPEG, TIFF or WebP bytes with the properties added (and, for WebP, the
// ICC profile, which its encoder cannot embed); the bytes unchanged when there
// is nothing to add or exiv2 refuses them. exifThumbnailJPEG, when given, is
// stored as the EXIF block's thumbnail.
QByteArray withImageProperties(const QByteArray& encoded, const ImageProperties& properties,
                               const QByteArray& iccProfile = {}, const QByteArray& exifThumbnailJPEG = {});

// The EXIF block (from its TIFF header on) and the XMP packet of the properties,
// for containers that store them as blocks; empty when there is none.
QByteArray exifBlock(const ImageProperties& properties);
QByteArray xmpPacket(const ImageProperties& properties);
