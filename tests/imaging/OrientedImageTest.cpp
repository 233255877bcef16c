/*
 * Checks how pictures are loaded upright, how an orientation is chosen from a file's properties,
 * and which properties go with the upright result. The helpers build small files in a temporary
 * folder: a QImage is drawn, encoded in memory, written out and, for the turned photo, tagged by
 * exiftool. The tests then load the files by path or by bytes and compare sizes, sampled pixels,
 * failures and properties. Two outside programs, exiftool and ffmpeg, must be found by name, or
 * the tests that use them fail. Each test owns its folder, so a path is good only while that
 * test's QTemporaryDir lives.
 */
#include "imaging/NativeImageIOOptimizer.h"
#include "imaging/OrientedImage.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace OrientedImageTestFile {

namespace {

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    // The data reaches the disk when this local file closes on return, so a caller can open the
    // returned path at once.
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(data);
    return file.fileName();
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return data;
}

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot start also makes waitForFinished return false, so a missing tool, a
    // timeout after two minutes, a crash and a nonzero exit code all come out as false.
    return process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// 400 × 300, its top-left quadrant red and the rest blue, stored with orientation 6.
QString turnedJpeg(const QTemporaryDir& dir)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so the drawing is complete before
    // the image is encoded.
    QPainter(&image).fillRect(0, 0, 200, 150, Qt::red);
    const QString path = write(dir, QStringLiteral("turned.jpg"), encoded(image, "JPEG"));
    // With -n the 6 is taken as the raw number. EXPECT is used because ASSERT needs a function
    // that returns void; on failure the caller still gets a path, to a picture without the tag.
    EXPECT_TRUE(run(QStringLiteral("exiftool"),
                    {QStringLiteral("-q"), QStringLiteral("-n"), QStringLiteral("-Orientation=6"),
                     QStringLiteral("-overwrite_original"), path}));
    return path;
}

bool isRed(QRgb pixel)
{
    // The margins leave room for JPEG loss and for scaling, which keep pure red from coming back
    // exactly.
    return qRed(pixel) > 200 && qBlue(pixel) < 60;
}

} // namespace

TEST(OrientedImage, AStoredOrientationIsTurnedUprightAtAnySize)
{
    QTemporaryDir dir;
    const QString path = turnedJpeg(dir);
    // No value, zero and a negative number must all mean that the size is not limited.
    for (const std::optional<int> noLimit : {std::optional<int>(), std::optional<int>(0), std::optional<int>(-5)}) {
        const auto image = loadUprightImage(path, noLimit);
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->size(), QSize(300, 400));
        // Orientation 6 turns the picture a quarter clockwise, so stored (x, y) lands at (299 - y,
        // x). The red quadrant, x below 200 and y below 150, ends up at x 150 to 299 and y 0 to
        // 199, with (225, 100) near its middle.
        EXPECT_TRUE(isRed(image->pixel(225, 100)));
        EXPECT_FALSE(isRed(image->pixel(75, 100)));
        EXPECT_FALSE(isRed(image->pixel(225, 300)));
    }
    EXPECT_EQ(orientedPixelSize(path), QSize(300, 400));

    // The limit applies to the longer side: 400 becomes 100 and 300 becomes 75. The sample points
    // are the earlier ones divided by four.
    const auto small = loadUprightImage(path, 100);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->size(), QSize(75, 100));
    EXPECT_TRUE(isRed(small->pixel(56, 25)));
    EXPECT_FALSE(isRed(small->pixel(19, 25)));

    // Bytes in memory decode exactly as the file does.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto fromBytes = makeOrientedImage(file.readAll());
    ASSERT_TRUE(fromBytes.has_value());
    EXPECT_EQ(*fromBytes, *loadUprightImage(path));
}

TEST(OrientedImage, FilesThatAreNoImageAndImagesThatDoNotDecodeFailApart)
{
    QTemporaryDir dir;
    const QString text = write(dir, QStringLiteral("x.png"), "just some words, not a picture");
    EXPECT_EQ(loadUprightImage(text).error(), ImageLoadFailure(BackgroundRemoval::Failure::unreadableImage));
    EXPECT_FALSE(orientedPixelSize(text));
    EXPECT_EQ(loadUprightImage(dir.filePath(QStringLiteral("missing.png"))).error(),
              ImageLoadFailure(BackgroundRemoval::Failure::unreadableImage));
    EXPECT_EQ(loadUprightImage(dir.path()).error(), ImageLoadFailure(BackgroundRemoval::Failure::unreadableImage));

    // A PNG whose pixel data is cut off is an image source that does not decode.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QByteArray png = encoded(image, "PNG");
    // The position found is that of the chunk type, so 8 bytes keep the four letters and just four
    // bytes of compressed data.
    const QString cut = write(dir, QStringLiteral("cut.png"), png.left(png.indexOf("IDAT") + 8));
    EXPECT_EQ(loadUprightImage(cut).error(), ImageLoadFailure(ImageConversion::Failure::unreadableImage));
    // The two failure enums share an enumerator name, so this makes sure that the kinds still
    // compare as different.
    EXPECT_NE(loadUprightImage(cut).error(), ImageLoadFailure(BackgroundRemoval::Failure::unreadableImage));
}

TEST(OrientedImage, EveryOrientationMapsTheStoredCornersWhereExifPutsThem)
{
    // 3 × 2 with (0, 0) red and (1, 0) green; where each lands once upright.
    QImage stored(3, 2, QImage::Format_RGB32);
    stored.fill(Qt::black);
    stored.setPixel(0, 0, qRgb(255, 0, 0));
    stored.setPixel(1, 0, qRgb(0, 255, 0));
    // For 6, stored (x, y) goes to (1 - y, x): red moves to (1, 0) and green to (1, 1). The values
    // 0 and 9 lie outside 1 to 8 and must leave the picture as it is.
    const struct {
        int orientation;
        QPoint red;
        QPoint green;
    } cases[] = {
        {1, {0, 0}, {1, 0}}, {2, {2, 0}, {1, 0}}, {3, {2, 1}, {1, 1}}, {4, {0, 1}, {1, 1}},
        {5, {0, 0}, {0, 1}}, {6, {1, 0}, {1, 1}}, {7, {1, 2}, {1, 1}}, {8, {0, 2}, {0, 1}},
        {0, {0, 0}, {1, 0}}, {9, {0, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        const QImage upright = orientedImage(stored, c.orientation);
        // Orientations 5 to 8 swap width and height.
        EXPECT_EQ(upright.size(), c.orientation >= 5 && c.orientation <= 8 ? QSize(2, 3) : QSize(3, 2))
            << c.orientation;
        EXPECT_EQ(upright.pixel(c.red), qRgb(255, 0, 0)) << c.orientation;
        EXPECT_EQ(upright.pixel(c.green), qRgb(0, 255, 0)) << c.orientation;
    }
}

TEST(OrientedImage, TheTopLevelOrientationWinsOverTheTiffDictionary)
{
    const struct {
        std::optional<int> topLevel;
        QVariant tiff;
        std::optional<int> effective;
    } cases[] = {
        {1, QByteArray("6"), 1},
        {std::nullopt, QByteArray("3"), 3},
        {6, {}, 6},
        {std::nullopt, {}, std::nullopt},
        {std::nullopt, QByteArray("upside down"), std::nullopt},
    };
    for (const auto& c : cases) {
        ImageProperties properties;
        properties.orientation = c.topLevel;
        // An invalid QVariant stands for a dictionary with no such entry.
        if (c.tiff.isValid())
            properties.tiff.insert(QStringLiteral("Orientation"), c.tiff);
        EXPECT_EQ(effectiveOrientation(properties), c.effective) << c.tiff.toString().toStdString();
    }

    // A HEIC's decoder turns it by its own rotation, so an EXIF orientation inside is not applied again.
    ImageProperties turned;
    turned.orientation = 6;
    // The sides differ so that a second turn would show as 20 × 40.
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    const auto heic =
        NativeImageIOOptimizer::smallestEncoding(wide, QStringLiteral("image/heic"), 0.5, turned, false);
    ASSERT_TRUE(heic.has_value());
    const ImageSource source(*heic);
    // Without this check the size below could pass merely because no orientation had been stored.
    ASSERT_EQ(source.properties()->tiff.value(QStringLiteral("Orientation")).toString(), QStringLiteral("6"));
    EXPECT_EQ(makeOrientedImage(source)->size(), QSize(40, 20));
}

TEST(OrientedImage, NormalizedPropertiesAreUprightAndSizedToTheImage)
{
    QImage plain(40, 30, QImage::Format_RGB32);
    plain.fill(Qt::gray);
    const ImageSource bare(encoded(plain, "PNG"));
    // The size must come from the image passed in, 20 × 15, and not from the 40 × 30 source.
    const ImageProperties normalized = normalizedImageProperties(bare, QImage(20, 15, QImage::Format_RGB32));
    EXPECT_EQ(normalized.orientation, 1);
    EXPECT_EQ(normalized.pixelWidth, 20);
    EXPECT_EQ(normalized.pixelHeight, 15);
    EXPECT_TRUE(normalized.tiff.isEmpty() && normalized.exif.isEmpty() && normalized.gps.isEmpty()
                && normalized.iptc.isEmpty() && normalized.png.isEmpty() && normalized.xmpTags.isEmpty());

    QTemporaryDir dir;
    const QString path = turnedJpeg(dir);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ImageSource turned(file.readAll());
    ASSERT_EQ(effectiveOrientation(*turned.properties()), 6);
    const auto upright = makeOrientedImage(turned);
    ASSERT_TRUE(upright.has_value());
    const ImageProperties written = normalizedImageProperties(turned, *upright);
    // The pixels are already turned, so a 6 kept here would make a viewer turn them again.
    EXPECT_EQ(written.orientation, 1);
    EXPECT_EQ(written.tiff.value(QStringLiteral("Orientation")).toInt(), 1);
    EXPECT_EQ(written.pixelWidth, 300);
    EXPECT_EQ(written.pixelHeight, 400);
}

TEST(OrientedImage, ALargePhotoDecodesWholeOrBoundedInItsDecoder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                                               QStringLiteral("testsrc2=s=12000x8000"), QStringLiteral("-frames:v"),
                                               QStringLiteral("1"), path}));
    const auto full = loadUprightImage(path);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->size(), QSize(12000, 8000));
    // The longer side shrinks from 12000 to 1920, and 8000 × 1920 / 12000 gives 1280.
    const auto bounded = loadUprightImage(path, 1920);
    ASSERT_TRUE(bounded.has_value());
    EXPECT_EQ(bounded->size(), QSize(1920, 1280));
}

} // namespace OrientedImageTestFile
