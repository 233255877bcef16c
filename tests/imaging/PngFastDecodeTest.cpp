// The quick PNG reader against Qt's own (libpng): the same pixels, format,
// resolution, texts and colour space for every file it takes, and nothing for
// the files it leaves to libpng, broken ones included.
#include "imaging/BoundedImageLoader.h"
#include "imaging/ImageEncoders.h"
#include "imaging/PngFastDecode.h"
#include "imaging/PngStrips.h"
#include "PngTestPictures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

namespace PngFastDecodeTestFile {

namespace {

// Reads four bytes with no bounds check, so the caller must make sure that they exist. The cast to
// uchar keeps bytes of 0x80 and above from being sign-extended into the higher bits.
quint32 bigEndian(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(data.constData()) + at;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

// Lays a chunk out as length, type, body and CRC. The length counts the body alone, while the CRC
// covers type and body but not the length.
QByteArray chunk(const QByteArray& type, const QByteArray& body)
{
    QByteArray out;
    const auto put = [&out](quint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char(value >> shift));
    };
    put(quint32(body.size()));
    const QByteArray typed = type + body;
    out.append(typed);
    put(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
    return out;
}

// The chunks of a PNG as (type, body); bodies with their CRCs dropped, so a test can rebuild the file.
QList<std::pair<QByteArray, QByteArray>> chunks(const QByteArray& png)
{
    QList<std::pair<QByteArray, QByteArray>> out;
    // The walk starts after the 8-byte signature. Each chunk has 12 bytes besides its body, four
    // each for length, type and CRC, so a header with its 13-byte body moves the position by 25.
    // CRCs are not checked here, and the input is expected to be a well-formed file.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = bigEndian(png, at);
        out.append({png.mid(at + 4, 4), png.mid(at + 8, length)});
        at += 12 + length;
    }
    return out;
}

QByteArray assemble(const QList<std::pair<QByteArray, QByteArray>>& parts)
{
    // The explicit length fixes the signature at its eight bytes. Every chunk that follows gets a
    // freshly computed CRC, so an edited body is never refused merely for an outdated checksum.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    for (const auto& [type, body] : parts)
        png.append(chunk(type, body));
    return png;
}

// The file with extra inserted right after its header chunk.
QByteArray withChunkAfterHeader(const QByteArray& png, const QByteArray& type, const QByteArray& body)
{
    auto parts = chunks(png);
    // Index 1 is the place right behind the header, so when two calls are nested, the chunk of the
    // outer call comes first.
    parts.insert(1, {type, body});
    return assemble(parts);
}

// The index counts within the header's body: bytes 0 to 3 hold the width, 4 to 7 the height and 12
// the interlace method. The image data is left alone, so the header can be made to disagree with
// it.
QByteArray withHeaderByte(const QByteArray& png, int index, char value)
{
    auto parts = chunks(png);
    parts[0].second[index] = value;
    return assemble(parts);
}

// One image stream made from raw rows (each with its filter byte first).
QByteArray withImageData(const QByteArray& png, const QByteArray& raw)
{
    // compress takes the room available in size and puts the length used there, so the buffer
    // starts at the worst case and is cut down afterwards.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray deflated(qsizetype(size), Qt::Uninitialized);
    compress(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
             uLong(raw.size()));
    deflated.truncate(qsizetype(size));
    QList<std::pair<QByteArray, QByteArray>> parts;
    // The first image chunk is replaced by the new stream, and those right after it are dropped
    // because the last part kept is then already an IDAT. The header comes first in a PNG, so the
    // list is not empty when last() is called.
    for (const auto& part : chunks(png)) {
        if (part.first != "IDAT")
            parts.append(part);
        else if (parts.last().first != "IDAT")
            parts.append({"IDAT", deflated});
    }
    return assemble(parts);
}

QByteArray saveWithQt(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return buffer.data();
}

void expectSameAsQt(const QByteArray& png, const std::string& name)
{
    // The limit of 1 << 30 pixels is far above any picture compared here, so a refusal has to come
    // from the file itself.
    const std::optional<QImage> fast = decodeCommonPng(png, 1 << 30);
    const QImage qt = readPngWithQt(png);
    // A failed ASSERT leaves only this helper, not the calling test, which goes on to its next
    // picture. The name in the message tells which one failed.
    ASSERT_TRUE(fast.has_value()) << name;
    ASSERT_FALSE(qt.isNull()) << name;
    EXPECT_EQ(fast->format(), qt.format()) << name;
    EXPECT_EQ(*fast, qt) << name;
    // Equal pixels say nothing about resolution or texts, so these are compared on their own.
    EXPECT_EQ(fast->dotsPerMeterX(), qt.dotsPerMeterX()) << name;
    EXPECT_EQ(fast->dotsPerMeterY(), qt.dotsPerMeterY()) << name;
    EXPECT_EQ(fast->textKeys(), qt.textKeys()) << name;
    for (const QString& key : qt.textKeys())
        EXPECT_EQ(fast->text(key), qt.text(key)) << name;
    EXPECT_EQ(fast->colorSpace(), qt.colorSpace()) << name;
}

} // namespace

TEST(PngFastDecode, EveryFilterAndLayoutReadsAsQtReadsIt)
{
    const struct {
        QImage::Format format;
        int colorType;
    } layouts[] = {{QImage::Format_RGBA8888, PNG_COLOR_TYPE_RGB_ALPHA}, {QImage::Format_RGB888, PNG_COLOR_TYPE_RGB}};
    const PngFilter filters[] = {PngFilter::none,  PngFilter::sub,   PngFilter::up,
                                 PngFilter::average, PngFilter::paeth, PngFilter::adaptive};
    for (const auto& layout : layouts) {
        // One pixel wide and one row high as well: the filters' edges.
        for (const QSize size : {QSize(97, 61), QSize(1, 9), QSize(9, 1)}) {
            // A picture one pixel wide has no left neighbour in any row, and one a single row high
            // has nothing above it. Filters that predict from those neighbours must take them as
            // zero.
            for (const PngFilter filter : filters) {
                const auto png = encodePngInStrips(noisyPngTestPicture(size, layout.format), layout.colorType, filter, 6, {}, 1);
                ASSERT_TRUE(png.has_value());
                expectSameAsQt(*png, "format " + std::to_string(layout.format) + " filter " +
                                         std::to_string(int(filter)) + " width " + std::to_string(size.width()));
            }
        }
    }
}

// Large enough that the rows are made on several threads, each behind the row
// above, with every filter; the largest also has its buffers' pages made
// present by another thread while the inflate and the rows write them.
TEST(PngFastDecode, ALargePictureReadsAsQtReadsIt)
{
    // The small pictures of the test above pair every filter with both layouts; here paeth alone
    // runs with both at the same size.
    const struct {
        QSize size;
        QImage::Format format;
        int colorType;
        PngFilter filter;
    } cases[] = {
        {{1400, 1100}, QImage::Format_RGBA8888, PNG_COLOR_TYPE_RGB_ALPHA, PngFilter::adaptive},
        {{640, 420}, QImage::Format_RGB888, PNG_COLOR_TYPE_RGB, PngFilter::none},
        {{640, 420}, QImage::Format_RGB888, PNG_COLOR_TYPE_RGB, PngFilter::sub},
        {{640, 420}, QImage::Format_RGB888, PNG_COLOR_TYPE_RGB, PngFilter::up},
        {{640, 420}, QImage::Format_RGBA8888, PNG_COLOR_TYPE_RGB_ALPHA, PngFilter::average},
        {{640, 420}, QImage::Format_RGB888, PNG_COLOR_TYPE_RGB, PngFilter::paeth},
        {{640, 420}, QImage::Format_RGBA8888, PNG_COLOR_TYPE_RGB_ALPHA, PngFilter::paeth},
    };
    for (const auto& c : cases) {
        const auto png = encodePngInStrips(noisyPngTestPicture(c.size, c.format), c.colorType, c.filter, 1, {}, 1);
        ASSERT_TRUE(png.has_value());
        expectSameAsQt(*png, std::to_string(c.size.width()) + " x " + std::to_string(c.size.height()) + " filter " +
                                 std::to_string(int(c.filter)));
    }
}

TEST(PngFastDecode, ResolutionTextsAndSrgbComeAcrossAndSeveralImageChunksJoin)
{
    // Large enough that Qt's writer splits the image stream into many chunks.
    QImage image = noisyPngTestPicture(QSize(300, 200), QImage::Format_RGB32);
    // The two resolutions differ, so a reader that swapped the axes would be caught.
    image.setDotsPerMeterX(5905);
    image.setDotsPerMeterY(3937);
    image.setText(QStringLiteral("Title"), QStringLiteral("Caf\u00e9 screen"));
    image.setText(QStringLiteral("Software"), QStringLiteral("test"));
    const QByteArray png = saveWithQt(image);
    int imageChunks = 0;
    for (const auto& part : chunks(png))
        imageChunks += part.first == "IDAT";
    // If the writer put everything into one chunk, the joining of chunks would go untested without
    // notice.
    ASSERT_GT(imageChunks, 1);
    expectSameAsQt(png, "Qt's own file");
    expectSameAsQt(withChunkAfterHeader(png, "sRGB", QByteArray(1, '\0')), "sRGB");
    // A resolution in no unit is not one Qt takes.
    auto parts = chunks(png);
    // The parts are bound by reference, so the edit changes the list itself. The chunk is there
    // because a resolution was set above. Its new body says 2 across, 3 down and unit 0, and needs
    // the explicit length 9 because it contains zero bytes.
    for (auto& [type, body] : parts) {
        if (type == "pHYs")
            body = QByteArray("\0\0\0\2\0\0\0\3\0", 9);
    }
    expectSameAsQt(assemble(parts), "unitless pHYs");
    // A text after the image data counts as well.
    parts.insert(parts.size() - 1, {"tEXt", QByteArray("Comment\0after", 13)});
    // The new chunk sits just before the closing IEND, and the unitless resolution is still in the
    // list. Its 13 bytes are a 7-letter keyword, a zero byte and 5 letters of text.
    expectSameAsQt(assemble(parts), "text at the end");
}

TEST(PngFastDecode, OtherKindsAndBrokenFilesAreLeftToTheFullReader)
{
    const QByteArray rgb =
        *encodePngInStrips(noisyPngTestPicture(QSize(40, 30), QImage::Format_RGB888), PNG_COLOR_TYPE_RGB, PngFilter::paeth, 6, {}, 1);
    // The unchanged file must be accepted first; otherwise the refusals below would prove nothing
    // about the changes made to it.
    ASSERT_TRUE(decodeCommonPng(rgb, 1 << 30).has_value());

    QByteArray badCrc = rgb;
    const qsizetype idat = badCrc.indexOf("IDAT");
    // Skipping the four letters of the type, this flips one bit in the third byte of the chunk's
    // data. The stored CRC stays as it was and so no longer matches.
    badCrc[idat + 6] = char(badCrc[idat + 6] ^ 0x10);

    // 30 rows of one filter byte and 40 × 3 colour bytes make 3630 bytes. Index 121 is the filter
    // byte of the second row, and PNG defines only the filters 0 to 4.
    QByteArray badFilter(30 * (1 + 40 * 3), '\0');
    badFilter[1 + 40 * 3] = 5;

    // Each entry changes one thing. Header byte 7 is the low byte of the height, so 31 and 29
    // claim one row more or less than the 30 in the stream. The short file loses the 12-byte IEND
    // and 8 bytes before it. The pixel limit is 1199 for a picture of 1200 pixels.
    const struct {
        const char* name;
        QByteArray png;
        qint64 maxPixels;
    } cases[] = {
        {"grey", *encodePngInStrips(noisyPngTestPicture(QSize(8, 8), QImage::Format_Grayscale8), PNG_COLOR_TYPE_GRAY,
                                    PngFilter::none, 6, {}, 1), 1 << 30},
        {"16-bit", saveWithQt(noisyPngTestPicture(QSize(8, 8), QImage::Format_RGBA64)), 1 << 30},
        {"interlaced", withHeaderByte(rgb, 12, 1), 1 << 30},
        {"two resolutions", withChunkAfterHeader(withChunkAfterHeader(rgb, "pHYs", QByteArray(9, '\1')), "pHYs",
                                                 QByteArray(9, '\1')), 1 << 30},
        {"gamma", withChunkAfterHeader(rgb, "gAMA", QByteArray("\0\0\xb1\x8f", 4)), 1 << 30},
        {"transparency key", withChunkAfterHeader(rgb, "tRNS", QByteArray(6, '\0')), 1 << 30},
        {"ICC profile", withChunkAfterHeader(rgb, "iCCP", QByteArray("p\0\0", 3)), 1 << 30},
        {"bad checksum", badCrc, 1 << 30},
        {"cut short", rgb.left(rgb.size() - 20), 1 << 30},
        {"a row more than the stream holds", withHeaderByte(rgb, 7, 31), 1 << 30},
        {"a row less than the stream holds", withHeaderByte(rgb, 7, 29), 1 << 30},
        {"unknown row filter", withImageData(rgb, badFilter), 1 << 30},
        {"too many pixels", rgb, 40 * 30 - 1},
        {"not a PNG", QByteArray("GIF89a"), 1 << 30},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeCommonPng(c.png, c.maxPixels).has_value()) << c.name;
    // The rows themselves were sound: with a known filter the same stream reads.
    badFilter[1 + 40 * 3] = 0;
    // Accepting this stream shows that the refusal came from the filter byte and not from the way
    // withImageData rebuilds the file.
    EXPECT_TRUE(decodeCommonPng(withImageData(rgb, badFilter), 1 << 30).has_value());
}

TEST(PngFastDecode, TheLoaderTakesItForWholeReadsAndLeavesReducedOnesToQt)
{
    const QByteArray png = saveWithQt(noisyPngTestPicture(QSize(301, 157), QImage::Format_ARGB32));
    const std::optional<QImage> fast = decodeCommonPng(png, 1 << 30);
    ASSERT_TRUE(fast.has_value());
    // Without limits the loader must give exactly what the quick reader gives.
    EXPECT_EQ(decodeBoundedImage(png).value(), *fast);

    ImageLoadLimits limits;
    limits.maxLongestSide = 100;
    QBuffer buffer;
    // The data has to be set before opening, since QBuffer ignores setData while it is open.
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // With the longer side held to 100, the height is 157 × 100 / 301, about 52.2, which becomes
    // 52. Qt's reader scaled to that size gives the expected pixels.
    reader.setScaledSize(QSize(100, 52));
    EXPECT_EQ(decodeBoundedImage(png, limits).value(), reader.read());
}

} // namespace PngFastDecodeTestFile
