#include "imaging/ImageEncoders.h"

#include <QColorSpace>
#include <QSysInfo>

#include <png.h>

#include <csetjmp>

namespace {

struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWrite() { png_destroy_write_struct(&png, &info); }
};

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushNothing(png_structp) {}

int filterFlag(PngFilter filter)
{
    switch (filter) {
    case PngFilter::none: return PNG_FILTER_NONE;
    case PngFilter::sub: return PNG_FILTER_SUB;
    case PngFilter::up: return PNG_FILTER_UP;
    case PngFilter::average: return PNG_FILTER_AVG;
    case PngFilter::paeth: return PNG_FILTER_PAETH;
    }
    return PNG_FILTER_NONE;
}

bool isSixteenBit(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_Grayscale16:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QByteArray> encodePNG(const QImage& image, PngFilter filter)
{
    if (image.isNull())
        return std::nullopt;
    // The layout libpng is given: grey, RGB or RGBA, 8 or 16 bits, not premultiplied.
    const bool grey = image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
    const bool deep = isSixteenBit(image.format());
    const bool alpha = image.hasAlphaChannel();
    QImage rows;
    int colorType = PNG_COLOR_TYPE_RGB;
    if (grey) {
        rows = image;
        colorType = PNG_COLOR_TYPE_GRAY;
    } else if (deep) {
        rows = image.convertToFormat(alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
        colorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    } else {
        rows = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        colorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    }
    if (rows.isNull())
        return std::nullopt;

    // Made before the jump point: a longjmp out of libpng skips destructors.
    const QByteArray icc = image.colorSpace().isValid() && !grey ? image.colorSpace().iccProfile() : QByteArray();
    QByteArray out;
    PngWrite write;
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!write.png)
        return std::nullopt;
    write.info = png_create_info_struct(write.png);
    if (!write.info)
        return std::nullopt;
    if (setjmp(png_jmpbuf(write.png)))
        return std::nullopt;
    png_set_write_fn(write.png, &out, appendBytes, flushNothing);
    png_set_IHDR(write.png, write.info, png_uint_32(rows.width()), png_uint_32(rows.height()), deep ? 16 : 8,
                 colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(write.png, PNG_FILTER_TYPE_BASE, filterFlag(filter));
    if (!icc.isEmpty())
        png_set_iCCP(write.png, write.info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(icc.constData()), png_uint_32(icc.size()));
    png_write_info(write.png, write.info);
    // 16-bit samples sit in host (little-endian) order; PNG stores them big-endian.
    if (deep && QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        png_set_swap(write.png);
    // RGBX64 carries a fourth sample that PNG's RGB has no room for.
    if (deep && !alpha && !grey)
        png_set_filler(write.png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < rows.height(); ++y)
        png_write_row(write.png, rows.constScanLine(y));
    png_write_end(write.png, nullptr);
    return out;
}
