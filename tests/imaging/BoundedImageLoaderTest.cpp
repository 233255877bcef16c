/*
 * Loads pictures under caps on file size and pixel count, and checks which error each bad input
 * gives. PNG bytes are made in memory, written into a temporary directory of the test's own and
 * read back by path; the picture with the false header goes to the decoder as bytes, without a
 * file. The last test covers the upright loader, which can reduce while loading and reports a
 * stamp of the file it read.
 */
#include "imaging/BoundedImageLoader.h"
#include "imaging/OrientedImage.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace BoundedImageLoaderTestFile {

namespace {

QByteArray pngBytes(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(data);
    return file.fileName();
}

quint32 crc32(const QByteArray& data)
{
    // PNG's checksum, worked bit by bit: the register starts as all ones and is inverted at the
    // end. The quint8 cast keeps bytes of 0x80 and above from being sign-extended into the upper
    // bits, and 0u - (crc & 1u) is a mask of all ones or zero, so the polynomial goes in only when
    // the low bit is set.
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int i = 0; i < 8; ++i)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace

TEST(BoundedImageLoader, LoadsAnImageAndRefusesWhatIsNotOne)
{
    QTemporaryDir dir;
    const auto loaded = loadBoundedImage(write(dir, QStringLiteral("a.png"), pngBytes({30, 20})));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->size(), QSize(30, 20));

    EXPECT_EQ(loadBoundedImage(dir.filePath(QStringLiteral("missing.png"))).error(), ImageLoadError::notFound);
    EXPECT_EQ(loadBoundedImage(write(dir, QStringLiteral("b.png"), "not an image at all")).error(),
              ImageLoadError::notAnImage);
    EXPECT_EQ(loadBoundedImage(dir.path()).error(), ImageLoadError::notRegularFile);
    EXPECT_EQ(loadBoundedImage(QStringLiteral("/dev/zero")).error(), ImageLoadError::notRegularFile);
}

TEST(BoundedImageLoader, HoldsFilesAndPixelsToTheirCaps)
{
    QTemporaryDir dir;
    const QByteArray png = pngBytes({400, 300});
    const QString path = write(dir, QStringLiteral("c.png"), png);
    // Both caps are inclusive. 400 × 300 is 120000 pixels, which passes at 120000 and fails at
    // 119999; a file cap one byte below the file's size refuses it.
    EXPECT_EQ(loadBoundedImage(path, {png.size() - 1, 1'000'000}).error(), ImageLoadError::fileTooLarge);
    EXPECT_TRUE(loadBoundedImage(path, {png.size(), 120'000}).has_value());
    EXPECT_EQ(loadBoundedImage(path, {png.size(), 119'999}).error(), ImageLoadError::tooManyPixels);

    // A tiny file whose header claims 60000 × 60000 pixels is refused before decoding.
    QByteArray bomb = pngBytes({1, 1});
    // Width and height follow the 8-byte signature, the 4-byte length and the 4-byte type, so they
    // start at 16. 0xea60 is 60000.
    bomb.replace(16, 8, QByteArray::fromHex("0000ea600000ea60"));
    // The checksum covers the type and the 13 data bytes, 17 from offset 12, and is stored
    // big-endian at 29. With the old one left in place the header could be refused as damaged
    // before its size counts.
    const quint32 crc = crc32(bomb.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        bomb[29 + i] = char(crc >> (24 - 8 * i));
    EXPECT_EQ(decodeBoundedImage(bomb).error(), ImageLoadError::tooManyPixels);
}

TEST(BoundedImageLoader, AFifoIsRefusedWithoutWaitingForAWriter)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The path is captured by copy because the task can outlive this scope when the assertion
    // below returns early.
    auto result = QtConcurrent::run([fifo] { return loadBoundedImage(fifo); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.isFinished(); }, 5000)) << "the load waited on the FIFO";
    EXPECT_EQ(result.result().error(), ImageLoadError::notRegularFile);
}

TEST(BoundedImageLoader, LoadUprightImageReducesOnAskAndStampsTheFileItRead)
{
    QTemporaryDir dir;
    const QString path = write(dir, QStringLiteral("big.png"), pngBytes({400, 100}));
    FileStamp read;
    const auto full = loadUprightImage(path, std::nullopt, &read);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->size(), QSize(400, 100));
    EXPECT_EQ(FileStamp::of(path), read);
    EXPECT_EQ(loadUprightImage(path, 100)->size(), QSize(100, 25));

    // Rewritten in place with other bytes, or replaced by another file: another stamp.
    write(dir, QStringLiteral("big.png"), pngBytes({401, 100}));
    EXPECT_NE(FileStamp::of(path), read);
    const QString other = write(dir, QStringLiteral("other.png"), pngBytes({400, 100}));
    FileStamp before;
    ASSERT_TRUE(loadUprightImage(other, std::nullopt, &before).has_value());
    // QFile::rename does not replace an existing file, so the old one is removed first. The stamp
    // goes with the file, not the path.
    ASSERT_TRUE(QFile::remove(path) && QFile::rename(other, path));
    EXPECT_EQ(FileStamp::of(path), before);
    EXPECT_NE(before, read);
    EXPECT_FALSE(FileStamp::of(dir.filePath(QStringLiteral("missing.png"))));
}

} // namespace BoundedImageLoaderTestFile
