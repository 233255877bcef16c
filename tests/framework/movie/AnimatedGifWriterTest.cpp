// The GIF writer quantises pictures side by side: its frames must be exactly
// what one ffmpeg filter graph makes of the same pictures, in the same order.
#include "framework/movie/AnimatedGifWriter.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace AnimatedGifWriterTestFile {

namespace {

// At four bytes a pixel one picture is 160 * 90 * 4 = 57600 bytes, and all thirty together
// 1728000.
constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr int kFrames = 30;

// Each picture its own colours, so each gets a palette of its own, and a
// pattern fine enough that the dithering shows.
QImage picture(int index)
{
    // Four bytes a pixel leave no padding at the end of a row, so the whole picture can be
    // appended as one block. On a little-endian machine the bytes lie as blue, green, red, alpha,
    // which is the bgra named to ffmpeg below.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            row[x] = qRgb((x * 3 + index * 37) & 255, (y * 5 + x * index) & 255, ((x ^ y) * 7 + index * 11) & 255);
    }
    return image;
}

// A non-zero exit gives an empty array, which the size checks in the test then catch.
QByteArray run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments);
    process.waitForFinished(120000);
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

// Every frame of the GIF as RGBA, one after another.
QByteArray decodedFrames(const QString& gif)
{
    // -vsync 0 passes frames through as they are, without repeating or dropping some to keep a
    // steady rate, so the byte count tells the number of frames.
    return run({QStringLiteral("-i"), gif, QStringLiteral("-vsync"), QStringLiteral("0"), QStringLiteral("-f"),
                QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgba"), QStringLiteral("-")});
}

} // namespace

TEST(AnimatedGifWriter, FramesAreQuantisedAsOneFilterGraphDoesInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ours = dir.filePath(QStringLiteral("ours.gif"));
    QFile(ours).open(QIODevice::WriteOnly);
    auto writer = AnimatedGifWriter::open(ours, QSize(kWidth, kHeight));
    ASSERT_TRUE(writer);
    QByteArray raw;
    for (int i = 0; i < kFrames; ++i) {
        const QImage image = picture(i);
        raw.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        // GIF counts time in hundredths of a second, and 100 / 12.5 = 8 matches the rate given to
        // ffmpeg below.
        const auto added = (*writer)->add(image, i * 8);
        ASSERT_TRUE(added && *added) << "frame " << i;
    }
    ASSERT_TRUE((*writer)->finish(8));
    // Destroys the writer itself, held inside the result, before its file is read back.
    writer->reset();

    const QString frames = dir.filePath(QStringLiteral("frames.bgra"));
    QFile rawFile(frames);
    ASSERT_TRUE(rawFile.open(QIODevice::WriteOnly));
    rawFile.write(raw);
    rawFile.close();
    const QString peer = dir.filePath(QStringLiteral("peer.gif"));
    // Raw video has no header, so format, size and rate must stand before -i. stats_mode=single
    // makes a palette for each picture, and new=1 makes paletteuse take up each new one.
    run({QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("bgra"),
         QStringLiteral("-s"), QStringLiteral("%1x%2").arg(kWidth).arg(kHeight), QStringLiteral("-r"),
         QStringLiteral("12.5"), QStringLiteral("-i"), frames, QStringLiteral("-vf"),
         QStringLiteral("scale=%1:%2:flags=lanczos,split[a][b];[a]palettegen=stats_mode=single[p];"
                        "[b][p]paletteuse=new=1:dither=sierra2_4a")
             .arg(kWidth)
             .arg(kHeight),
         peer});

    const QByteArray expected = decodedFrames(peer);
    const QByteArray got = decodedFrames(ours);
    const qsizetype frameBytes = qsizetype(kWidth) * kHeight * 4;
    // The reference is checked first, so a failed ffmpeg run is not mistaken for a fault in the
    // writer.
    ASSERT_EQ(expected.size(), frameBytes * kFrames);
    ASSERT_EQ(got.size(), expected.size());
    // Comparing frame by frame names the ones that differ without printing their bytes.
    for (int i = 0; i < kFrames; ++i)
        EXPECT_TRUE(got.mid(i * frameBytes, frameBytes) == expected.mid(i * frameBytes, frameBytes))
            << "frame " << i << " differs";
}

} // namespace AnimatedGifWriterTestFile
