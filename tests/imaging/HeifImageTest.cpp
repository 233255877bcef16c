/*
 * Covers two steps of reading HEIF pictures: telling them by their first bytes, and decoding them
 * under the loader's pixel cap. The sample picture is encoded at run time with libheif, then saved
 * and loaded through the same entry point as other pictures. Where libheif offers no HEVC encoder
 * the loading test is skipped, while the byte check still runs.
 */
#include "imaging/BoundedImageLoader.h"
#include "imaging/HeifImage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <optional>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace HeifImageTestFile {

namespace {

heif_error writeToBuffer(heif_context*, const void* data, size_t size, void* userdata)
{
    // userdata is the QByteArray handed to heif_context_write. The bytes are appended, so the
    // result is whole even if libheif delivers it in several calls.
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// A HEIC file with a red left half and a blue right half, made by libheif's own
// HEVC encoder; empty where the system has none.
std::optional<QByteArray> encodeHeic(int width, int height)
{
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        // Nothing but the context exists yet, so it is all there is to free on this way out.
        heif_context_free(context);
        return std::nullopt;
    }
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image* image = nullptr;
    heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are stride bytes apart, which can be more than width × 3 because libheif may
            // pad them.
            uint8_t* p = pixels + y * stride + x * 3;
            const bool left = x < width / 2;
            p[0] = left ? 220 : 20;
            p[1] = 20;
            p[2] = left ? 20 : 220;
        }
    }
    heif_image_handle* handle = nullptr;
    const bool encoded = heif_context_encode_image(context, image, encoder, nullptr, &handle).code == heif_error_Ok;
    QByteArray bytes;
    heif_writer writer{1, &writeToBuffer};
    // The && keeps a failed encode from being written. Both results are only noted here, so the
    // releases below run on failure too.
    const bool written = encoded && heif_context_write(context, &writer, &bytes).code == heif_error_Ok;
    heif_image_handle_release(handle);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    if (!written)
        return std::nullopt;
    return bytes;
}

} // namespace

TEST(HeifImage, BrandsOfTheFileTypeBoxDecideWhatIsHeif)
{
    const struct {
        // The first 12 bytes of a file: a 4-byte box size, "ftyp" and the main brand. The lengths
        // are given because the bytes contain zeros, and the literals are split after \x18 because
        // the f of "ftyp" would be read as another hex digit. In the last case "ftyp" stands at
        // offset 0 instead of 4.
        QByteArray head;
        bool heif;
    } cases[] = {
        {QByteArray("\0\0\0\x18" "ftypheic", 12), true},
        {QByteArray("\0\0\0\x18" "ftypmif1", 12), true},
        {QByteArray("\0\0\0\x18" "ftypheix", 12), true},
        {QByteArray("\0\0\0\x18" "ftypisom", 12), false}, // an MP4 movie
        {QByteArray("\0\0\0\x18" "ftypavif", 12), false}, // AV1 pictures go to Qt's own reader
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\0", 12), false},
        {QByteArray("ftypheic"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looksLikeHeif(c.head), c.heif) << c.head.toHex().constData();
}

TEST(HeifImage, HeicPicturesLoadUnderThePixelCap)
{
    const auto heic = encodeHeic(64, 48);
    if (!heic)
        GTEST_SKIP() << "this libheif has no HEVC encoder to make the test picture";
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("picture.heic")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*heic);
    file.close();

    const auto loaded = loadBoundedImage(file.fileName());
    ASSERT_TRUE(loaded.has_value()) << qPrintable(toString(loaded.error()));
    EXPECT_EQ(loaded->size(), QSize(64, 48));
    // Both points lie 24 pixels from the border between the colours at x = 32, away from any
    // bleeding. The limits are loose because the encoding is lossy: 220 need only stay above 170,
    // and 20 below 80.
    const QColor left = loaded->pixelColor(8, 24);
    const QColor right = loaded->pixelColor(56, 24);
    EXPECT_GT(left.red(), 170);
    EXPECT_LT(left.blue(), 80);
    EXPECT_GT(right.blue(), 170);
    EXPECT_LT(right.red(), 80);

    // The size in the file is checked before anything is decoded.
    const auto capped = loadBoundedImage(file.fileName(), ImageLoadLimits{1 << 20, 64 * 48 - 1});
    // 64 × 48 is 3072 pixels and the cap is 3071, one too few.
    ASSERT_FALSE(capped.has_value());
    EXPECT_EQ(capped.error(), ImageLoadError::tooManyPixels);

    // A truncated file is refused, not half-decoded.
    const auto broken = decodeBoundedImage(heic->left(heic->size() / 2));
    EXPECT_FALSE(broken.has_value());
}

} // namespace HeifImageTestFile
