#pragma once

#include "imaging/ImageProperties.h"

#include <QByteArray>

// Writes an image's properties into encoded bytes with exiv2: the orientation,
// the TIFF, EXIF, GPS and IPTC dictionaries and the XMP tags. The lens tags of a
// maker note and PNG text chunks have no writable form and are left out; a
// thumbnail only when one is given.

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
