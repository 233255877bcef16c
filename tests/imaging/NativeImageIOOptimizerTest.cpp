/*
 * Encodes small pictures to PNG, JPEG, TIFF, HEIC and WebP and checks the bytes with independent
 * readers: Qt's decoder and tools such as file, tiffinfo, pngcheck and exiftool. Most tests go
 * through smallestEncoding, which takes the picture, the type, an optional quality, the properties
 * to write and whether to strip. Some also call the steps beneath it, preparedImage and the single
 * encoders, to work out what the smallest result should be. The tools have to be installed for
 * their checks to pass.
 */
#include "imaging/ImageEncoders.h"
#include "imaging/NativeImageIOOptimizer.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <lcms2.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace NativeImageIOOptimizerTestFile {

using namespace NativeImageIOOptimizer;

namespace {

const QString png = QStringLiteral("image/png");
const QString jpeg = QStringLiteral("image/jpeg");
const QString tiff = QStringLiteral("image/tiff");
const QString heic = QStringLiteral("image/heic");
const QString webp = QStringLiteral("image/webp");

// What a command-line tool says about the bytes, written to a file first.
QString describe(const QString& program, const QByteArray& bytes, const QString& extension)
{
    // The directory is deleted with its contents on return, so it has to live until the tool is
    // done.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("out.") + extension));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // Closing flushes the bytes; the tool runs in another process and would otherwise see a short
    // file.
    file.close();
    QProcess process;
    process.start(program, {file.fileName()});
    // Also false when the program could not be started. The empty answer then fails the contains()
    // checks of the callers instead of passing unnoticed.
    if (!process.waitForFinished(60'000))
        return {};
    // Both streams are joined so that the callers need not know which one a tool writes to.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

QImage decoded(const QByteArray& bytes)
{
    // The reader finds the format from the bytes, as no name is given. Bytes it cannot decode give
    // a null image, which the callers notice by its size or its pixels.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

// A grey ICC profile with this gamma, as a scanner or an editor writes one.
QByteArray greyProfile(double gamma)
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsUInt32Number size = 0;
    // Called twice: with no buffer it only reports the size needed, and the second call fills the
    // array made to that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray icc(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, icc.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(curve);
    return icc;
}

QImage filled(QSize size, QImage::Format format, QColor colour)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

} // namespace

TEST(NativeImageIOOptimizer, PixelLayoutsFollowTheFormatsByteOrder)
{
    const struct {
        QImage::Format format;
        // Bytes per pixel, then the offsets of red, green, blue and alpha within a pixel. ARGB32
        // is one 32-bit number, stored with its low byte first on a little-endian machine, so blue
        // is at 0 and red at 2. Formats that are not one byte each of red, green and blue have no
        // layout.
        std::optional<PixelLayout> layout;
    } cases[] = {
        {QImage::Format_RGB888, PixelLayout{3, 0, 1, 2, std::nullopt}},
        {QImage::Format_RGBA8888, PixelLayout{4, 0, 1, 2, 3}},
        {QImage::Format_RGBA8888_Premultiplied, PixelLayout{4, 0, 1, 2, 3}},
        {QImage::Format_RGBX8888, PixelLayout{4, 0, 1, 2, std::nullopt}},
        {QImage::Format_ARGB32, PixelLayout{4, 2, 1, 0, 3}},
        {QImage::Format_ARGB32_Premultiplied, PixelLayout{4, 2, 1, 0, 3}},
        {QImage::Format_RGB32, PixelLayout{4, 2, 1, 0, std::nullopt}},
        {QImage::Format_Grayscale8, std::nullopt},
        {QImage::Format_RGBA64, std::nullopt},
        {QImage::Format_Grayscale16, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pixelLayout(c.format), c.layout) << c.format;
        // The layout must name the bytes the format really stores.
        if (c.layout) {
            QImage image(1, 1, c.format);
            // Three different values make any swapped offset show, and full opacity keeps the
            // premultiplied formats from scaling them.
            image.setPixelColor(0, 0, QColor(10, 20, 30, 255));
            const uchar* pixel = image.constBits();
            EXPECT_EQ(pixel[c.layout->red], 10) << c.format;
            EXPECT_EQ(pixel[c.layout->green], 20) << c.format;
            EXPECT_EQ(pixel[c.layout->blue], 30) << c.format;
        }
    }
}

TEST(NativeImageIOOptimizer, DefaultColourSpacesAreUntaggedAndSRGB)
{
    // An invalid colour space means the picture carries no profile, and it counts as the default.
    EXPECT_TRUE(isDefaultColorSpace(QColorSpace()));
    EXPECT_TRUE(isDefaultColorSpace(QColorSpace(QColorSpace::SRgb)));
    EXPECT_FALSE(isDefaultColorSpace(QColorSpace(QColorSpace::DisplayP3)));
    EXPECT_FALSE(isDefaultColorSpace(QColorSpace(QColorSpace::AdobeRgb)));
    // Linear sRGB shares its primaries with sRGB and differs only in its curve, so comparing
    // primaries alone would not be enough.
    EXPECT_FALSE(isDefaultColorSpace(QColorSpace(QColorSpace::SRgbLinear)));
}

TEST(NativeImageIOOptimizer, PngDropsWhatTheImageDoesNotUse)
{
    QImage oneColoured = filled({16, 16}, QImage::Format_RGB32, QColor(90, 90, 90));
    // One level of green in one pixel is enough to rule out greyscale, so every pixel has to be
    // looked at.
    oneColoured.setPixelColor(3, 3, QColor(90, 91, 90));
    QImage almostOpaque = filled({16, 16}, QImage::Format_ARGB32, QColor(20, 200, 40));
    almostOpaque.setPixelColor(5, 5, QColor(20, 200, 40, 254));
    const struct {
        const char* name;
        QImage image;
        // Part of what the file tool prints. The comma in "RGB," matters: without it the text
        // would also match "RGBA".
        const char* fileSays;
    } cases[] = {
        {"neutral", filled({16, 16}, QImage::Format_RGB32, QColor(90, 90, 90)), "8-bit grayscale"},
        {"one coloured pixel", oneColoured, "8-bit/color RGB,"},
        {"opaque RGBA", filled({16, 16}, QImage::Format_ARGB32, QColor(20, 200, 40)), "8-bit/color RGB,"},
        {"alpha 254", almostOpaque, "8-bit/color RGBA"},
        {"16-bit opaque neutral RGBA", filled({16, 16}, QImage::Format_RGBA64, QColor(90, 90, 90)),
         "16-bit/color RGBA"},
    };
    for (const auto& c : cases) {
        // Not stripping, so these pictures of one or two colours are not turned into palettes as
        // in the palette test further down. Only the channels they do not need go, and the 16-bit
        // picture keeps all of its own.
        const auto bytes = smallestEncoding(c.image, png, std::nullopt, {}, false);
        ASSERT_TRUE(bytes.has_value()) << c.name;
        EXPECT_TRUE(describe(QStringLiteral("file"), *bytes, QStringLiteral("png")).contains(QLatin1String(c.fileSays)))
            << c.name << ": " << describe(QStringLiteral("file"), *bytes, QStringLiteral("png")).toStdString();
        EXPECT_EQ(decoded(*bytes).size(), c.image.size()) << c.name;
    }
}

TEST(NativeImageIOOptimizer, EqualSizedPngVariantsKeepTheFirst)
{
    // libpng turns a filter with nothing to refer to into none; three pixels of
    // this green still give sub other bytes of the same size.
    const QImage image = filled({3, 1}, QImage::Format_RGB32, QColor(0, 1, 0));
    // Prepared with the same type and without stripping, so that the bytes made here can be
    // compared with those of smallestEncoding.
    const QImage prepared = preparedImage(image, png, false, false);
    const QByteArray none = *encodePNG(prepared, PngFilter::none);
    bool anotherDiffers = false;
    for (const PngFilter filter : {PngFilter::sub, PngFilter::up, PngFilter::average, PngFilter::paeth}) {
        const QByteArray other = *encodePNG(prepared, filter);
        // The tie is what is being tested. If one filter gave fewer bytes it would win by size,
        // and the order of trying would not matter.
        ASSERT_EQ(other.size(), none.size());
        anotherDiffers = anotherDiffers || other != none;
    }
    ASSERT_TRUE(anotherDiffers) << "the filters must leave a mark for this check to mean anything";
    EXPECT_EQ(*smallestEncoding(image, png, std::nullopt, {}, false), none);
}

TEST(NativeImageIOOptimizer, JpegLaysTransparencyOnWhite)
{
    QImage image = filled({64, 32}, QImage::Format_ARGB32, QColor(0, 0, 255));
    // Qt::transparent is black with an alpha of 0. Simply dropping the alpha would turn the left
    // half black, so white there shows that it was laid on a background.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixelColor(x, y, Qt::transparent);
    const auto bytes = smallestEncoding(image, jpeg, 0.9, {}, true);
    ASSERT_TRUE(bytes.has_value());
    const QImage back = decoded(*bytes);
    ASSERT_EQ(back.size(), QSize(64, 32));
    // Both points are well away from the border at x = 32, where JPEG smears the two halves, and
    // the limits leave room for its losses.
    const QColor left = back.pixelColor(10, 16);
    EXPECT_GT(left.red(), 245);
    EXPECT_GT(left.green(), 245);
    EXPECT_GT(left.blue(), 245);
    EXPECT_LT(back.pixelColor(50, 16).red(), 30);
}

TEST(NativeImageIOOptimizer, TiffKeepsTheSmallerCompression)
{
    // Noise favours one scheme and flat rows the other; either way the smaller wins.
    QImage noisy(96, 96, QImage::Format_RGB32);
    // A fixed seed gives the same noise on each run. The multiplication wraps at 32 bits, and the
    // top 8 bits are used because the low bits of such a generator repeat quickly.
    quint32 seed = 7;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            seed = seed * 1664525u + 1013904223u;
            noisy.setPixel(x, y, qRgb(int(seed >> 24), x * 2, y * 2));
        }
    for (const QImage& image : {noisy, filled({96, 96}, QImage::Format_RGB32, QColor(10, 120, 30))}) {
        const QImage prepared = preparedImage(image, tiff, false, false);
        // 5 and 8 are the values TIFF itself stores for LZW and Deflate. Both are run on the same
        // prepared picture, which gives the two sizes to choose from.
        const auto lzw = encodeTIFF(prepared, 5);
        const auto deflate = encodeTIFF(prepared, 8);
        ASSERT_TRUE(lzw && deflate);
        const auto best = smallestEncoding(image, tiff, std::nullopt, {}, false);
        ASSERT_TRUE(best.has_value());
        EXPECT_EQ(best->size(), std::min(lzw->size(), deflate->size()));
        const QString info = describe(QStringLiteral("tiffinfo"), *best, QStringLiteral("tif"));
        // The comparison is strict, so at equal sizes LZW is the one expected.
        EXPECT_TRUE(info.contains(deflate->size() < lzw->size() ? QLatin1String("Deflate") : QLatin1String("LZW")))
            << info.toStdString();
        EXPECT_EQ(decoded(*best).size(), image.size());
    }
}

TEST(NativeImageIOOptimizer, HeicAndWebPDecodeBackAtTheirSize)
{
    QImage image = filled({64, 48}, QImage::Format_ARGB32, QColor(30, 160, 220));
    // A single see-through pixel makes the picture need its alpha channel, so both encoders are
    // run with one.
    image.setPixelColor(1, 1, QColor(30, 160, 220, 100));
    const struct {
        // A reference to one of the constants at the top, which outlive the table.
        const QString& type;
        QString tool;
        QString extension;
        QString says;
    } cases[] = {
        {heic, QStringLiteral("heif-info"), QStringLiteral("heic"), QStringLiteral("64x48")},
        {webp, QStringLiteral("webpinfo"), QStringLiteral("webp"), QStringLiteral("Width: 64")},
    };
    for (const auto& c : cases) {
        const auto bytes = smallestEncoding(image, c.type, 0.8, {}, true);
        ASSERT_TRUE(bytes.has_value()) << c.type.toStdString();
        // The tools read the size from the file's own headers, without going through Qt. For WebP
        // only the width is looked at.
        const QString info = describe(c.tool, *bytes, c.extension);
        EXPECT_TRUE(info.contains(c.says)) << info.toStdString();
    }
}

TEST(NativeImageIOOptimizer, WebPReadsEachPixelLayoutItsOwnWay)
{
    // Red left, blue right, and a half-transparent green band where the format has alpha:
    // a layout read the wrong way swaps red and blue or loses the band.
    const struct {
        QImage::Format format;
        bool alpha;
    } cases[] = {
        {QImage::Format_RGB32, false},          {QImage::Format_ARGB32, true},
        {QImage::Format_ARGB32_Premultiplied, true}, {QImage::Format_RGBA8888, true},
        {QImage::Format_RGBX8888, false},       {QImage::Format_RGB888, false},
        {QImage::Format_BGR888, false},         {QImage::Format_RGB16, false},
    };
    for (const auto& c : cases) {
        QImage image(64, 32, QImage::Format_ARGB32);
        image.fill(QColor(220, 20, 20));
        for (int y = 0; y < 32; ++y)
            for (int x = 32; x < 64; ++x)
                image.setPixelColor(x, y, QColor(20, 20, 220));
        // The band covers the rows 24 to 31, so the colour samples at row 8 stay clear of it and
        // the one at row 28 falls in its middle.
        if (c.alpha)
            for (int y = 24; y < 32; ++y)
                for (int x = 0; x < 64; ++x)
                    image.setPixelColor(x, y, QColor(20, 220, 20, 128));
        // Each case draws the same ARGB32 picture and converts it just before encoding, so only
        // the memory layout differs between the formats.
        const auto bytes = encodeWebP(image.convertToFormat(c.format), 90);
        ASSERT_TRUE(bytes.has_value()) << c.format;
        const QImage back = decoded(*bytes).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(back.size(), QSize(64, 32)) << c.format;
        const QColor left = back.pixelColor(8, 8);
        const QColor right = back.pixelColor(56, 8);
        EXPECT_TRUE(left.red() > 180 && left.blue() < 60) << c.format << " " << left.name().toStdString();
        EXPECT_TRUE(right.blue() > 180 && right.red() < 60) << c.format << " " << right.name().toStdString();
        const QColor band = back.pixelColor(8, 28);
        // 128 may drift a little in a lossy file. Formats without alpha must come back fully
        // opaque, which would fail if their unused fourth byte were taken for opacity.
        if (c.alpha)
            EXPECT_NEAR(band.alpha(), 128, 8) << c.format;
        else
            EXPECT_EQ(back.pixelColor(8, 28).alpha(), 255) << c.format;
    }
}

TEST(NativeImageIOOptimizer, PngOfFewColoursBecomesAPaletteWithTheSamePixels)
{
    // Four colours, one of them half transparent: a 2-bit palette with its opacities.
    QImage image(40, 40, QImage::Format_ARGB32);
    // Four colours need 2 bits each. The last one has the only partial opacity, so the palette has
    // to carry opacities as well.
    const QColor colours[] = {QColor(250, 250, 250), QColor(10, 10, 10), QColor(200, 30, 30),
                              QColor(30, 30, 200, 128)};
    // Blocks of 5 × 7 pixels step through the colours. The picture is 8 blocks wide, so each of
    // the four is used.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixelColor(x, y, colours[(x / 5 + y / 7) % 4]);
    const auto bytes = smallestEncoding(image, png, std::nullopt, {}, true);
    ASSERT_TRUE(bytes.has_value());
    const QString info = describe(QStringLiteral("file"), *bytes, QStringLiteral("png"));
    EXPECT_TRUE(info.contains(QLatin1String("2-bit colormap"))) << info.toStdString();
    // PNG is lossless, so the pixels have to match exactly, the half-transparent ones included.
    EXPECT_EQ(decoded(*bytes).convertToFormat(QImage::Format_ARGB32), image);

    // One colour more than a palette holds stays RGB.
    QImage many(257, 1, QImage::Format_RGB32);
    // Red runs from 0 to 255 and starts again, and green tells the last pixel from the first: x =
    // 256 gives (0, 1, 7) against (0, 0, 7) at x = 0. That makes 257 colours, where a PNG palette
    // holds 256.
    for (int x = 0; x < 257; ++x)
        many.setPixelColor(x, 0, QColor(x % 256, x / 256, 7));
    EXPECT_FALSE(indexedImageIfFew(many).has_value());
    const auto rgb = smallestEncoding(many, png, std::nullopt, {}, true);
    ASSERT_TRUE(rgb.has_value());
    EXPECT_EQ(decoded(*rgb).convertToFormat(QImage::Format_RGB32), many);
}

TEST(NativeImageIOOptimizer, PropertiesAreWrittenUnlessStripping)
{
    ImageProperties properties;
    properties.orientation = 1;
    properties.tiff.insert(QStringLiteral("Make"), QStringLiteral("Acme"));
    // A fraction written as text, 28/10 for f/2.8. Only its presence is checked after reading
    // back, not its form.
    properties.exif.insert(QStringLiteral("FNumber"), QByteArray("28/10"));
    properties.gps.insert(QStringLiteral("GPSLatitudeRef"), QStringLiteral("N"));
    const QImage image = filled({32, 32}, QImage::Format_RGB32, QColor(200, 100, 50));
    for (const QString& type : {png, jpeg, tiff, webp, heic}) {
        const auto kept = smallestEncoding(image, type, std::nullopt, properties, false);
        ASSERT_TRUE(kept.has_value()) << type.toStdString();
        // The properties are read from the encoded bytes, so writing and reading are tested
        // together, for each type in turn.
        const auto read = readImageProperties(*kept);
        ASSERT_TRUE(read.has_value()) << type.toStdString();
        EXPECT_EQ(read->tiff.value(QStringLiteral("Make")).toString(), QStringLiteral("Acme")) << type.toStdString();
        EXPECT_EQ(read->gps.value(QStringLiteral("GPSLatitudeRef")).toString(), QStringLiteral("N"))
            << type.toStdString();
        EXPECT_TRUE(read->exif.contains(QStringLiteral("FNumber"))) << type.toStdString();

        const auto stripped = smallestEncoding(image, type, std::nullopt, properties, true);
        ASSERT_TRUE(stripped.has_value()) << type.toStdString();
        // The result is used without a check, so reading properties has to succeed on a file that
        // has none left and not report a failure.
        EXPECT_FALSE(readImageProperties(*stripped)->tiff.contains(QStringLiteral("Make"))) << type.toStdString();
    }
}

TEST(NativeImageIOOptimizer, StrippingConvertsWideGamutOnlyWhereTheTypeNeedsIt)
{
    QImage p3 = filled({32, 32}, QImage::Format_RGB32, QColor(250, 20, 20));
    // Only tags the picture: the pixel values stay as they are and now mean Display P3 colours.
    p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    // When stripping, JPEG is converted to sRGB because it loses its profile, and the same numbers
    // without one would show as other colours. PNG keeps the wide gamut together with its profile,
    // and without stripping JPEG does too.
    EXPECT_EQ(preparedImage(p3, jpeg, true, true).colorSpace(), QColorSpace(QColorSpace::SRgb));
    EXPECT_EQ(preparedImage(p3, png, true, false).colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(preparedImage(p3, jpeg, false, true).colorSpace(), QColorSpace(QColorSpace::DisplayP3));

    // A wide-gamut PNG keeps its profile when stripped; an sRGB one loses it.
    EXPECT_TRUE(smallestEncoding(p3, png, std::nullopt, {}, true)->contains("iCCP"));
    // The same pixel values under another tag, so the colour space alone decides whether the iCCP
    // chunk, PNG's place for a profile, is written.
    QImage srgb = p3;
    srgb.setColorSpace(QColorSpace(QColorSpace::SRgb));
    EXPECT_FALSE(smallestEncoding(srgb, png, std::nullopt, {}, true)->contains("iCCP"));
}

TEST(NativeImageIOOptimizer, KeptPropertiesCarryTheLensTagsAndThePngText)
{
    ImageProperties properties;
    properties.tiff.insert(QStringLiteral("Make"), QStringLiteral("Acme"));
    // As a maker note reads: the lens and both serial numbers.
    properties.exifAux.insert(QStringLiteral("LensModel"), QStringLiteral("Acme 35mm f/1.4"));
    properties.exifAux.insert(QStringLiteral("LensSerialNumber"), QStringLiteral("L-4711"));
    properties.exifAux.insert(QStringLiteral("SerialNumber"), QStringLiteral("B-0815"));
    properties.png.insert(QStringLiteral("Title"), QStringLiteral("Harbour at dawn"));
    // Has letters outside Latin-1, which a tEXt chunk cannot hold, while the title above fits in
    // one. The two together exercise both kinds of chunk.
    properties.png.insert(QStringLiteral("Comment"), QStringLiteral("Bến cảng lúc bình minh"));
    const QImage image = filled({32, 32}, QImage::Format_RGB32, QColor(200, 100, 50));

    for (const QString& type : {jpeg, png}) {
        const auto kept = smallestEncoding(image, type, std::nullopt, properties, false);
        ASSERT_TRUE(kept.has_value()) << type.toStdString();
        QTemporaryDir dir;
        QFile file(dir.filePath(type == jpeg ? QStringLiteral("kept.jpg") : QStringLiteral("kept.png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*kept);
        file.close();
        QProcess exiftool;
        // -s3 prints bare values, one to a line, in the order asked for. A tag that is not in the
        // file prints nothing, so the list compared below would come out shorter.
        exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-LensModel"),
                                                    QStringLiteral("-LensSerialNumber"), QStringLiteral("-SerialNumber"),
                                                    file.fileName()});
        ASSERT_TRUE(exiftool.waitForFinished(60'000));
        EXPECT_EQ(QString::fromUtf8(exiftool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  (QStringList{"Acme 35mm f/1.4", "L-4711", "B-0815"}))
            << type.toStdString();
    }
    // Latin-1 text as tEXt, the rest as UTF-8 iTXt, both read back as written.
    const QByteArray keptPng = *smallestEncoding(image, png, std::nullopt, properties, false);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("t.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(keptPng);
    // Closed before pngcheck opens it, so that all the bytes are on disk.
    file.close();
    QProcess pngcheck;
    pngcheck.start(QStringLiteral("pngcheck"), {QStringLiteral("-t"), file.fileName()});
    ASSERT_TRUE(pngcheck.waitForFinished(60'000));
    const QString chunks = QString::fromUtf8(pngcheck.readAllStandardOutput());
    EXPECT_TRUE(chunks.contains(QStringLiteral("Title:")) && chunks.contains(QStringLiteral("Harbour at dawn")))
        << chunks.toStdString();
    EXPECT_TRUE(chunks.contains(QStringLiteral("bytes of UTF-8 text"))) << "an iTXt chunk: " << chunks.toStdString();
    // Reads the text back with the program's own reader as well, since the listing above shows
    // only that an iTXt chunk exists and not what it says.
    const auto back = readImageProperties(keptPng);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->png.value(QStringLiteral("Comment")).toString(), QStringLiteral("Bến cảng lúc bình minh"));
    EXPECT_EQ(back->png.value(QStringLiteral("Title")).toString(), QStringLiteral("Harbour at dawn"));
}

TEST(NativeImageIOOptimizer, AGreyPictureKeepsItsProfileOrHasItApplied)
{
    const QByteArray icc = greyProfile(1.8);
    // The value 128 has no meaning until the profile is set; the line below tags the pixels
    // without changing them.
    QImage grey = filled({16, 16}, QImage::Format_Grayscale8, QColor(128, 128, 128));
    grey.setColorSpace(QColorSpace::fromIccProfile(icc));
    ASSERT_TRUE(grey.colorSpace().isValid());
    EXPECT_FALSE(isDefaultColorSpace(grey.colorSpace()));
    // A grey profile of gamma 2.2 counts as the default, like sRGB, while 1.8 does not. The gamma
    // chosen above therefore decides whether the rest of the test has a profile to follow.
    EXPECT_TRUE(isDefaultColorSpace(QColorSpace::fromIccProfile(greyProfile(2.2)))) << "generic grey, gamma 2.2";

    // Kept, a grey PNG or TIFF carries the same grey profile.
    for (const QString& type : {png, tiff}) {
        const auto kept = smallestEncoding(grey, type, std::nullopt, {}, false);
        ASSERT_TRUE(kept.has_value()) << type.toStdString();
        const QImage back = decoded(*kept);
        EXPECT_TRUE(back.isGrayscale()) << type.toStdString();
        // The profile's bytes are compared, so one rebuilt with the same meaning but other bytes
        // would fail.
        EXPECT_EQ(back.colorSpace().iccProfile(), icc) << type.toStdString();
    }
    // Stripped into a JPEG, the profile is applied: 128 on gamma 1.8 is 146 on sRGB's curve.
    const auto jpegBytes = smallestEncoding(grey, jpeg, 0.95, {}, true);
    ASSERT_TRUE(jpegBytes.has_value());
    const QImage back = decoded(*jpegBytes);
    EXPECT_FALSE(back.colorSpace().isValid()) << "sRGB goes without a profile";
    // 128 / 255 is 0.502, raised to 1.8 it is about 0.289 in linear light, and sRGB's curve takes
    // that to 0.574, or 146 of 255. Dropping the profile without applying it would leave about
    // 128.
    EXPECT_NEAR(qGray(back.pixel(8, 8)), 146, 2);
}

TEST(NativeImageIOOptimizer, ATypeWithNoEncoderFails)
{
    // An unknown type is reported as an error; no other format is put in its place. The message is
    // part of the comparison, so changing its words means changing them here.
    const auto result = smallestEncoding(filled({8, 8}, QImage::Format_RGB32, Qt::red), QStringLiteral("image/x-pict"),
                                         std::nullopt, {}, false);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), ImageConversion::Failure::encodingFailed(QStringLiteral("Failed to encode image.")));
}

} // namespace NativeImageIOOptimizerTestFile
