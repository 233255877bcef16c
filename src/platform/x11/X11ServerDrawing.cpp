#include "platform/x11/X11ServerDrawing.h"

#include "platform/x11/X11Connection.h"

#include <QWindow>

#include <algorithm>

namespace X11ServerDrawing {

bool takesRGB32()
{
    xcb_connection_t* c = X11::connection();
    if (!c)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    // Qt gives an opaque window the root's depth.
    if (xcb_setup_roots_iterator(setup).data->root_depth != 24)
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == 24)
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    return false;
}

void fillWith(QWindow* window, const QColor& colour)
{
    xcb_connection_t* c = X11::connection();
    if (!c || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    // True colour of depth 24: the pixel is the colour's bits.
    const uint32_t pixel = colour.rgb() & 0xFFFFFF;
    xcb_change_window_attributes(c, id, XCB_CW_BACK_PIXEL, &pixel);
    xcb_clear_area(c, 1, id, 0, 0, 0, 0);
    xcb_flush(c);
}

void putImage(QWindow* window, QPoint pos, const QImage& image)
{
    xcb_connection_t* c = X11::connection();
    if (!c || !window || image.isNull())
        return;
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const auto id = xcb_window_t(window->winId());
    static xcb_gcontext_t gc = 0;
    static xcb_connection_t* gcConnection = nullptr;
    if (gcConnection != c) {
        // One context serves every window of the root's depth, gone ones' included.
        gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, id, 0, nullptr);
        gcConnection = c;
    }
    // Rows in bands that keep each request well under the server's request size.
    const int rowsPerBand = std::max(1, int(65536 / std::max<qsizetype>(1, rgb.bytesPerLine())));
    for (int y = 0; y < rgb.height(); y += rowsPerBand) {
        const int rows = std::min(rowsPerBand, rgb.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, gc, uint16_t(rgb.width()), uint16_t(rows), int16_t(pos.x()),
                      int16_t(pos.y() + y), 0, 24, uint32_t(rgb.bytesPerLine() * rows), rgb.constScanLine(y));
    }
    xcb_flush(c);
}

} // namespace X11ServerDrawing
