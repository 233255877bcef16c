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
    // The pixel size as stored and the orientation the image's own reader
    // reports (1 to 8 as in EXIF). A HEIF picture's decoder turns it, so its
    // size is the turned one and its orientation 1.
    std::optional<int> pixelWidth;
    std::optional<int> pixelHeight;
    std::optional<int> orientation;
    QVariantMap gps;
    QVariantMap iptc;
    QVariantMap exif;
    // Lens and serial-number tags of the maker note.
    QVariantMap exifAux;
    // Only the descriptive IFD0 tags and the structural ones named beside them;
    // tags about the pixel layout or the file structure are left out.
    QVariantMap tiff;
    // The numbers of the other IFD0 tags that are not about the pixel layout:
    // GeoTIFF's place on Earth, a scanner's or editor's private tags.
    QList<quint16> otherImageTags;
    // Text chunks other than the XMP packet, compressed ones inflated.
    QVariantMap png;
    QList<XmpTag> xmpTags;
};

// Sets exiv2 up once, for use on several threads; call before any exiv2 work.
void initializeExiv2();

// The orientation in force: the top-level one, else the TIFF dictionary's.
std::optional<int> effectiveOrientation(const ImageProperties& properties);

// Nothing when neither the image reader nor the HEIF decoder takes the bytes for
// an image. Never throws; a part that cannot be read is left empty. Reads no pixels.
std::optional<ImageProperties> readImageProperties(const QByteArray& data);
