#include "platform/x11/X11ScreenImage.h"

#include "platform/Logging.h"
#include "platform/x11/X11Connection.h"

#include <xcb/shm.h>

#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// The visual of the root must be 8 bits per channel in 32-bit pixels (what every
// X server of our machines runs); anything else is refused rather than misread.
bool rootPixelsAreRGB32(xcb_connection_t* c, const xcb_screen_t* screen)
{
    if (screen->root_depth != 24 && screen->root_depth != 32)
        return false;
    bool thirtyTwoBits = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(xcb_get_setup(c)); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == screen->root_depth)
            thirtyTwoBits = formats.data->bits_per_pixel == 32;
    }
    if (!thirtyTwoBits || xcb_get_setup(c)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual)
                return visuals.data->red_mask == 0xff0000 && visuals.data->green_mask == 0xff00
                    && visuals.data->blue_mask == 0xff;
        }
    }
    return false;
}

// Rows of 32-bit pixels into an RGB32 image whose unused byte is made 0xff, so
// converting it to an alpha format later keeps it opaque.
QImage imageFromPixels(const uint8_t* data, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<quint32*>(image.scanLine(y));
        std::memcpy(out, data + qsizetype(y) * width * 4, size_t(width) * 4);
        for (int x = 0; x < width; ++x)
            out[x] |= 0xff000000u;
    }
    return image;
}

// One System V segment, attached here and in the server, gone on every path.
class SharedSegment {
public:
    SharedSegment(xcb_connection_t* c, size_t size) : c_(c)
    {
        id_ = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (id_ < 0)
            return;
        void* at = shmat(id_, nullptr, SHM_RDONLY);
        // Marked for removal at once: it disappears when both sides detach, even if we crash.
        shmctl(id_, IPC_RMID, nullptr);
        if (at == reinterpret_cast<void*>(-1))
            return;
        data_ = static_cast<const uint8_t*>(at);
        seg_ = xcb_generate_id(c);
        auto error = X11::reply(xcb_request_check(c, xcb_shm_attach_checked(c, seg_, uint32_t(id_), 0)));
        attached_ = !error;
    }
    ~SharedSegment()
    {
        if (attached_)
            xcb_shm_detach(c_, seg_);
        if (data_)
            shmdt(data_);
    }
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    bool usable() const { return attached_; }
    xcb_shm_seg_t seg() const { return seg_; }
    const uint8_t* data() const { return data_; }

private:
    xcb_connection_t* c_;
    int id_ = -1;
    const uint8_t* data_ = nullptr;
    xcb_shm_seg_t seg_ = 0;
    bool attached_ = false;
};

bool sharedMemoryOffered(xcb_connection_t* c)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    return extension && extension->present;
}

} // namespace

class X11ImageReader::Segment : public SharedSegment {
public:
    Segment(xcb_connection_t* c, size_t size) : SharedSegment(c, size), size_(size) {}
    size_t size() const { return size_; }

private:
    size_t size_;
};

X11ImageReader::X11ImageReader(xcb_connection_t* c, const xcb_screen_t* screen)
    : c_(c), usable_(rootPixelsAreRGB32(c, screen)), sharedMemory_(sharedMemoryOffered(c))
{
    if (!usable_)
        qCWarning(lcPlatform, "Screen pixels cannot be read: the root visual (depth %d) is not 32-bit true colour",
                  int(screen->root_depth));
    else
        qCDebug(lcPlatform, "Screen pixels are read with %s", sharedMemory_ ? "MIT-SHM" : "GetImage (no MIT-SHM)");
}

X11ImageReader::~X11ImageReader() = default;

QImage X11ImageReader::read(xcb_drawable_t drawable, const QRect& area)
{
    if (area.isEmpty() || !usable_)
        return {};
    const auto x = int16_t(area.x()), y = int16_t(area.y());
    const auto w = uint16_t(area.width()), h = uint16_t(area.height());
    const size_t size = size_t(w) * h * 4;
    if (sharedMemory_ && (!segment_ || segment_->size() < size)) {
        segment_.reset();
        segment_ = std::make_unique<Segment>(c_, size);
        // A server on another machine cannot attach the segment; the plain read still works then.
        if (!segment_->usable()) {
            qCDebug(lcPlatform, "MIT-SHM segment of %zu bytes not attached; reading with GetImage", size);
            segment_.reset();
            sharedMemory_ = false;
        }
    }
    if (segment_) {
        auto shot = X11::reply(xcb_shm_get_image_reply(
            c_, xcb_shm_get_image(c_, drawable, x, y, w, h, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_->seg(), 0),
            nullptr));
        if (shot)
            return imageFromPixels(segment_->data(), w, h);
    }
    xcb_generic_error_t* rawError = nullptr;
    auto shot = X11::reply(
        xcb_get_image_reply(c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, x, y, w, h, ~0u), &rawError));
    const auto error = X11::reply(rawError);
    // A window that went away mid-stream fails its reads until its notice is
    // read, so this is a detail, not a warning; the caller tells the outcome.
    if (error)
        qCDebug(lcPlatform, "GetImage of %dx%d at %d,%d failed: %s", int(w), int(h), int(x), int(y),
                qPrintable(X11::errorText(*error)));
    if (!shot || xcb_get_image_data_length(shot.get()) < int(w) * h * 4)
        return {};
    return imageFromPixels(xcb_get_image_data(shot.get()), w, h);
}

QImage readRootImage(xcb_connection_t* c, const xcb_screen_t* screen, const QRect& area)
{
    X11ImageReader reader(c, screen);
    return reader.read(screen->root, area);
}
