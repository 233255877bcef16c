#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One top-level XMP property: a value that is an array or a structure is given
// as the texts of its members.
struct XmpTag {
    QString prefix;
    QString name;
    QString value;
};

// The metadata dictionaries of the first image of a file. Keys are tag names
// ("Make", "GPSLatitude", "UserComment", a PNG keyword); a text value is a
// QString, any other value some other type.
struct ImageProperties {
    QVariantMap gps;
    QVariantMap iptc;
    QVariantMap exif;
    // Lens and serial-number tags of the maker note.
    QVariantMap exifAux;
    // Only the descriptive IFD0 tags and the structural ones named beside them;
    // tags about the pixel layout or the file structure are left out.
    QVariantMap tiff;
    // Text chunks other than the XMP packet, compressed ones inflated.
    QVariantMap png;
    QList<XmpTag> xmpTags;
};

// Nothing when neither the image reader nor the HEIF decoder takes the bytes for
// an image. Never throws; a part that cannot be read is left empty. Reads no pixels.
std::optional<ImageProperties> readImageProperties(const QByteArray& data);
