// Large pictures' PNGs made in strips on several threads: read back by Qt's
// reader (libpng, which checks every checksum) they are the picture, and they
// are about as small as one thread's.
#include "imaging/ImageEncoders.h"
#include "imaging/PngStrips.h"
#include "PngTestPictures.h"

#include <QColorSpace>
#include <gtest/gtest.h>

#include <png.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PngStripsTestFile {

namespace {

TEST(PngStrips, StripsReadBackAsThePictureWhateverTheFilterAndTheCount)
{
    const struct {
        QImage::Format format;
        int colorType;
    } layouts[] = {{QImage::Format_RGBA8888, PNG_COLOR_TYPE_RGB_ALPHA},
                   {QImage::Format_RGB888, PNG_COLOR_TYPE_RGB},
                   {QImage::Format_Grayscale8, PNG_COLOR_TYPE_GRAY}};
    const PngFilter filters[] = {PngFilter::none, PngFilter::sub, PngFilter::up, PngFilter::average,
                                 PngFilter::paeth, PngFilter::adaptive};
    for (const auto& layout : layouts) {
        // Heights that do not divide evenly, and more strips than some heights have rows.
        for (const QSize size : {QSize(97, 131), QSize(5, 3)}) {
            const QImage rows = noisyPngTestPicture(size, layout.format);
            for (const PngFilter filter : filters) {
                for (const int strips : {1, 2, 7}) {
                    const std::optional<QByteArray> png =
                        encodePngInStrips(rows, layout.colorType, filter, 6, {}, strips);
                    ASSERT_TRUE(png.has_value());
                    const QImage back = readPngWithQt(*png);
                    ASSERT_FALSE(back.isNull()) << "format " << int(layout.format) << " filter " << int(filter)
                                                << " strips " << strips;
                    EXPECT_EQ(back.convertToFormat(layout.format), rows)
                        << "format " << int(layout.format) << " filter " << int(filter) << " strips " << strips;
                }
            }
        }
    }
}

TEST(PngStrips, ALargePictureGoesThroughTheStripsAsSmallAsOneThreadsAndKeepsItsColourSpace)
{
    // Above the size the encoder hands to the strips.
    QImage large = noisyPngTestPicture(QSize(1600, 1400), QImage::Format_ARGB32_Premultiplied);
    large.setColorSpace(QColorSpace::DisplayP3);
    const std::optional<QByteArray> strips = encodePNG(large, PngFilter::adaptive, {.inStrips = true});
    const std::optional<QByteArray> single = encodePNG(large, PngFilter::adaptive);
    ASSERT_TRUE(strips && single);
    EXPECT_LT(double(strips->size()), double(single->size()) * 1.01);
    const QImage back = readPngWithQt(*strips);
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), large.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(back.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(readPngWithQt(*single).convertToFormat(QImage::Format_ARGB32), back.convertToFormat(QImage::Format_ARGB32));
}

} // namespace

} // namespace PngStripsTestFile
