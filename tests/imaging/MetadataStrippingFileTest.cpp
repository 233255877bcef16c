/*
 * Strips metadata from real JPEG, PNG, GIF and WebP files and checks that nothing else changes.
 * For JPEG and PNG the picture's bytes are kept before metadata is added, and the stripped result
 * must equal them byte for byte. GIF and WebP are compared through what Qt's reader sees before
 * and after. The tests run exiftool, pngcheck and convert, and fail on their assertions when a
 * needed tool does not do its part.
 */
#include "tools/metadata/ImageFiles.h"
#include "imaging/MetadataStripping.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MetadataStrippingFileTestFile {

using bytes::chunk;
using namespace imagefiles;

TEST(MetadataStrippingFiles, JPEGLosesExiftoolSegmentsAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tagged.jpg"));
    ASSERT_TRUE(painted(96, 64).save(path, "JPEG", 92));
    // From here on the name means these bytes and hides the helper painted(), so the helper has to
    // be called before this line.
    const QByteArray painted = readAll(path);
    ASSERT_TRUE(exiftool(path, {QStringLiteral("-EXIF:Make=Cam"), QStringLiteral("-XMP-dc:Title=T"),
                                QStringLiteral("-IPTC:Keywords=cat"), QStringLiteral("-Comment=hello")}));
    const QByteArray tagged = readAll(path);

    const auto stripped = stripJPEGSegments(tagged);
    ASSERT_TRUE(stripped);
    // One each for EXIF, XMP, IPTC and the comment.
    EXPECT_EQ(stripped->removedCount, 4);
    // exiftool put its four segments into the painted file and copied the rest.
    EXPECT_TRUE(stripped->data == painted) << "the output is not the painted file without the four segments";

    const QString out = dir.filePath(QStringLiteral("stripped.jpg"));
    ASSERT_TRUE(writeAll(out, stripped->data));
    const ToolRun listing = run(QStringLiteral("exiftool"),
                                {QStringLiteral("-a"), QStringLiteral("-G1"), QStringLiteral("-EXIF:all"),
                                 QStringLiteral("-XMP:all"), QStringLiteral("-IPTC:all"), QStringLiteral("-Comment"), out});
    // A run that never finished would leave empty output as well, so this has to hold before the
    // empty listing means anything.
    ASSERT_TRUE(listing.finished);
    EXPECT_EQ(listing.output, QByteArray());
    EXPECT_EQ(QImage(out), QImage(path));
    // Two null images compare equal, so the comparison above would also pass if neither file could
    // be read.
    EXPECT_FALSE(QImage(out).isNull());
}

TEST(MetadataStrippingFiles, PNGLosesTextAndExifChunksOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.png"));
    ASSERT_TRUE(painted().save(path, "PNG"));
    const QByteArray painted = readAll(path);
    // A keyword, a zero byte and the text: 7 + 1 + 5 = 13 bytes. The length is spelled out because
    // a plain literal would end at the zero.
    ASSERT_TRUE(insertBeforeIEND(path, chunk("tEXt", QByteArray("Comment\0hello", 13))));
    // After the keyword and its zero comes one more zero, the compression method. qCompress puts a
    // 4-byte length before the zlib stream, which PNG does not have, so sliced(4) drops it.
    ASSERT_TRUE(insertBeforeIEND(path, chunk("zTXt", QByteArray("Author\0\0", 8) + qCompress("Ann").sliced(4))));
    // The smallest EXIF block: a big-endian TIFF header of 8 bytes whose offset points just behind
    // it, then a directory of zero entries.
    ASSERT_TRUE(insertBeforeIEND(path, chunk("eXIf", QByteArray("MM\0*\0\0\0\x08\0\0", 10))));
    // Shows that the inserted chunks are well formed, so a complaint after stripping is about the
    // stripping.
    ASSERT_EQ(run(QStringLiteral("pngcheck"), {path}).exitCode, 0);

    const auto stripped = stripPNGChunks(readAll(path));
    ASSERT_TRUE(stripped);
    EXPECT_EQ(stripped->removedCount, 3);
    EXPECT_TRUE(stripped->data == painted) << "a kept chunk changed";
    const QString out = dir.filePath(QStringLiteral("stripped.png"));
    ASSERT_TRUE(writeAll(out, stripped->data));
    const ToolRun check = run(QStringLiteral("pngcheck"), {out});
    EXPECT_TRUE(check.finished && check.exitCode == 0) << check.output.toStdString();
}

TEST(MetadataStrippingFiles, AFilesStrippedBytesComeOnlyWhenTheyImproveIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.JPG"));
    ASSERT_TRUE(painted().save(path, "JPEG"));
    const QByteArray painted = readAll(path);
    ASSERT_TRUE(exiftool(path, {QStringLiteral("-Comment=hello")}));
    // The extension is passed in capitals, so this also holds the match to ignoring case.
    const auto stripped = embeddedMetadataStripped(path, QStringLiteral("JPG"));
    ASSERT_TRUE(stripped);
    EXPECT_TRUE(*stripped == painted);
    // No file of this name exists yet. The same call two lines down runs on a file with no
    // metadata; both give nothing, for different reasons.
    EXPECT_FALSE(embeddedMetadataStripped(dir.filePath(QStringLiteral("clean.jpg")), QStringLiteral("jpg")));
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("clean.jpg")), painted));
    EXPECT_FALSE(embeddedMetadataStripped(dir.filePath(QStringLiteral("clean.jpg")), QStringLiteral("jpg")));

    // Another extension, a cut stream and a FIFO give nothing (the FIFO without blocking).
    const QString other = dir.filePath(QStringLiteral("b.jpe"));
    // path still holds the comment exiftool wrote, so there is something to strip and the
    // extension is what rules it out.
    ASSERT_TRUE(writeAll(other, readAll(path) + bytes::segment(0xfe, "x")));
    EXPECT_FALSE(embeddedMetadataStripped(other, QStringLiteral("jpe")));
    const QString cut = dir.filePath(QStringLiteral("cut.png"));
    // 12 bytes is the length of the closing IEND chunk: length, type and checksum at 4 bytes each,
    // with no data. The text chunk is there to be removed, but the stream has no end.
    const QByteArray cutBytes = bytes::png({chunk("tEXt", QByteArray("Comment\0x", 9))}).chopped(12);
    ASSERT_TRUE(writeAll(cut, cutBytes));
    EXPECT_FALSE(embeddedMetadataStripped(cut, QStringLiteral("png")));
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(embeddedMetadataStripped(fifo, QStringLiteral("png")));
}

// The text goes; what the picture shows stays: size, every frame and its delay.
TEST(MetadataStrippingFiles, AnimatedGIFAndWebPLoseTheirTextOnly)
{
    QTemporaryDir dir;
    const QString frame = dir.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(painted().save(frame, "PNG"));
    const QString gif = dir.filePath(QStringLiteral("a.gif"));
    // convert applies -negate to the pictures read so far, so the first frame is the negative and
    // the second the plain one. The delay is 30 hundredths of a second and a loop of 0 repeats for
    // ever.
    const ToolRun made = run(QStringLiteral("convert"), {QStringLiteral("-delay"), QStringLiteral("30"), frame,
                                                         QStringLiteral("-negate"), frame, QStringLiteral("-loop"),
                                                         QStringLiteral("0"), gif});
    ASSERT_TRUE(made.finished && made.exitCode == 0) << made.output.toStdString();
    const QString webp = dir.filePath(QStringLiteral("b.webp"));
    ASSERT_TRUE(painted().save(webp, "WEBP"));
    ASSERT_TRUE(exiftool(gif, {QStringLiteral("-Comment=secret place"), QStringLiteral("-XMP-dc:Creator=Ann Secret")}));
    ASSERT_TRUE(exiftool(webp, {QStringLiteral("-XMP-dc:Creator=Ann Secret"), QStringLiteral("-Make=SecretCam")}));

    for (const QString& path : {gif, webp}) {
        const QByteArray tagged = readAll(path);
        // Makes sure the tags arrived; otherwise the check after stripping would pass without
        // anything removed. That check looks for "ecret" to catch both spellings.
        ASSERT_TRUE(tagged.contains("Secret") || tagged.contains("secret")) << path.toStdString();
        const QByteArray stripped = stripImageMetadata(tagged, QFileInfo(path).suffix());
        EXPECT_FALSE(stripped.contains("ecret")) << path.toStdString();
        const QString out = dir.filePath(QStringLiteral("out.") + QFileInfo(path).suffix());
        ASSERT_TRUE(writeAll(out, stripped));
        // Each reader keeps its place in its file, so both go through the same calls in the same
        // order. The delay is asked for after read(), once a frame has been taken.
        QImageReader before(path), after(out);
        EXPECT_EQ(after.imageCount(), before.imageCount()) << path.toStdString();
        EXPECT_EQ(after.size(), before.size()) << path.toStdString();
        EXPECT_EQ(after.read(), before.read()) << path.toStdString();
        EXPECT_EQ(after.nextImageDelay(), before.nextImageDelay()) << path.toStdString();
        EXPECT_EQ(after.loopCount(), before.loopCount()) << path.toStdString();
        // Nothing left to take: the same bytes come back.
        EXPECT_TRUE(stripImageMetadata(stripped, QFileInfo(path).suffix()) == stripped) << path.toStdString();
    }
    // Without two frames in the source, the equal counts in the loop would say nothing about
    // animation.
    EXPECT_EQ(QImageReader(gif).imageCount(), 2);
    // Bytes that are no GIF or WebP come back as they are.
    EXPECT_TRUE(stripImageMetadata("GIF89a broken", QStringLiteral("gif")) == "GIF89a broken");
    // No bytes at all (under the sanitizers this once copied from no memory).
    EXPECT_TRUE(stripImageMetadata(QByteArray(), QStringLiteral("gif")).isEmpty());
    // 4 bytes of RIFF, a 4-byte size of zero, WEBP and the 6 letters of "broken" make 18. The
    // length is given because of the zeros.
    const QByteArray brokenWebP("RIFF\0\0\0\0WEBPbroken", 18);
    EXPECT_TRUE(stripImageMetadata(brokenWebP, QStringLiteral("webp")) == brokenWebP);
}

} // namespace MetadataStrippingFileTestFile
