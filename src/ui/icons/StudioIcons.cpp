/*
 * Turns a symbol name into a one-colour icon of a wanted pixel size and paints it. paint() works
 * out the device pixels and calls image(), which finds the symbol's table entry, then tries a
 * shared cache, and calls render() only on a miss. render() draws the desktop theme's icon when
 * that is preferred and present, else the bundled SVG, and recolours it in the way that suits its
 * kind. The table is built once and then only read. The cache is shared and has no lock, so calls
 * belong on one thread.
 */
#include "ui/icons/StudioIcons.h"

#include <QCache>
#include <QHash>
#include <QIcon>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace {

// Plain character pointers let the whole list be a compile-time constant; table() turns the rows
// into strings once. A new symbol needs a row here as well as a bundled SVG named after it.
struct Row {
    // Used both as the lookup key and as the file name of the bundled drawing, so renaming it
    // means renaming the SVG.
    const char* symbol;
    // Several symbols may share one theme icon; "bolt.fill" and "bolt.circle" look the same when
    // the theme draws them, though each has its own bundled file name.
    const char* themeName;
};

// Symbol name → freedesktop symbolic icon; the bundled drawing carries the symbol's own name.
constexpr Row rows[] = {
    {"1.circle", "preferences-system-time-symbolic"},
    {"1.circle.fill", "draw-number-symbolic"},
    {"archivebox", "package-x-generic-symbolic"},
    {"arrow.clockwise", "view-refresh-symbolic"},
    {"arrow.counterclockwise.circle", "object-rotate-left-symbolic"},
    {"arrow.down.circle", "go-down-symbolic"},
    {"arrow.down.circle.fill", "folder-download-symbolic"},
    {"arrow.down.doc", "document-import-symbolic"},
    {"arrow.down.doc.fill", "document-import-symbolic"},
    {"arrow.down.right.and.arrow.up.left", "view-restore-symbolic"},
    {"arrow.down.to.line.circle.fill", "go-bottom-symbolic"},
    {"arrow.right.doc.on.clipboard", "edit-paste-symbolic"},
    {"arrow.triangle.2.circlepath", "emblem-synchronizing-symbolic"},
    {"arrow.up.and.down", "object-flip-vertical-symbolic"},
    {"arrow.up.and.down.and.arrow.left.and.right", "transform-move-symbolic"},
    {"arrow.up.and.down.text.horizontal", "view-continuous-symbolic"},
    {"arrow.up.left.and.arrow.down.right", "view-fullscreen-symbolic"},
    {"arrow.up.right", "draw-arrow-symbolic"},
    {"arrow.up.right.square", "send-to-symbolic"},
    {"arrow.uturn.backward", "edit-undo-symbolic"},
    {"arrow.uturn.forward", "edit-redo-symbolic"},
    {"aspectratio.fill", "zoom-fit-best-symbolic"},
    {"backward.end.fill", "media-skip-backward-symbolic"},
    {"battery.0percent", "battery-level-0-symbolic"},
    {"battery.25percent", "battery-level-30-symbolic"},
    {"battery.50percent", "battery-level-50-symbolic"},
    {"battery.75percent", "battery-level-70-symbolic"},
    {"battery.100percent", "battery-level-100-symbolic"},
    {"battery.100percent.bolt", "battery-full-charging-symbolic"},
    {"bell", "preferences-system-notifications-symbolic"},
    {"bolt.circle", "thunderbolt-symbolic"},
    {"bolt.circle.fill", "thunderbolt-symbolic"},
    {"bolt.fill", "thunderbolt-symbolic"},
    {"bookmark", "user-bookmarks-symbolic"},
    {"bookmark.fill", "user-bookmarks-symbolic"},
    {"camera.aperture", "camera-photo-symbolic"},
    {"camera.viewfinder", "camera-photo-symbolic"},
    {"captions.bubble", "user-available-symbolic"},
    {"captions.bubble.fill", "user-available-symbolic"},
    {"character.cursor.ibeam", "insert-text-symbolic"},
    {"checkerboard.rectangle", "image-filter-symbolic"},
    {"checkmark", "object-select-symbolic"},
    {"checkmark.circle", "object-select-symbolic"},
    {"checkmark.circle.fill", "emblem-ok-symbolic"},
    {"checkmark.seal.fill", "emblem-default-symbolic"},
    {"chevron.down", "pan-down-symbolic"},
    {"chevron.left", "go-previous-symbolic"},
    {"chevron.right", "go-next-symbolic"},
    {"chevron.up", "pan-up-symbolic"},
    {"chevron.up.chevron.down", "pan-down-symbolic"},
    {"circle.lefthalf.filled", "preferences-desktop-appearance-symbolic"},
    {"clipboard", "edit-paste-symbolic"},
    {"clipboard.fill", "edit-paste-symbolic"},
    {"clock.arrow.circlepath", "document-open-recent-symbolic"},
    {"clock.badge.exclamationmark.fill", "alarm-symbolic"},
    {"command", "preferences-desktop-keyboard-shortcuts-symbolic"},
    {"crop", "transform-crop-symbolic"},
    {"cup.and.saucer", "caffeine-cup-empty-symbolic"},
    {"cup.and.saucer.fill", "caffeine-cup-full-symbolic"},
    {"curlybraces", "text-x-script-symbolic"},
    {"cursorarrow", "tool-pointer-symbolic"},
    {"display", "video-display-symbolic"},
    {"display.2", "video-joined-displays-symbolic"},
    {"display.trianglebadge.exclamationmark", "dialog-warning-symbolic"},
    {"doc", "text-x-generic-symbolic"},
    {"doc.fill", "text-x-generic-symbolic"},
    {"doc.on.clipboard", "edit-paste-symbolic"},
    {"doc.on.clipboard.fill", "edit-paste-symbolic"},
    {"doc.on.doc", "edit-copy-symbolic"},
    {"doc.on.doc.fill", "edit-copy-symbolic"},
    {"doc.plaintext", "text-x-generic-symbolic"},
    {"doc.plaintext.fill", "text-x-generic-symbolic"},
    {"doc.richtext", "x-office-document-symbolic"},
    {"doc.richtext.fill", "x-office-document-symbolic"},
    {"doc.text.fill", "x-office-document-symbolic"},
    {"doc.text.magnifyingglass", "edit-find-symbolic"},
    {"doc.text.viewfinder", "scanner-symbolic"},
    {"doc.zipper", "package-x-generic-symbolic"},
    {"ellipsis.circle", "view-more-horizontal-symbolic"},
    {"envelope.open", "mail-read-symbolic"},
    {"eraser.line.dashed", "edit-clear-all-symbolic"},
    {"exclamationmark.circle.fill", "dialog-error-symbolic"},
    {"exclamationmark.shield.fill", "dialog-warning-symbolic"},
    {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
    {"externaldrive.badge.minus", "drive-harddisk-symbolic"},
    {"externaldrive.fill.badge.checkmark", "drive-harddisk-symbolic"},
    {"eye", "view-reveal-symbolic"},
    {"eye.slash", "view-conceal-symbolic"},
    {"eye.slash.fill", "view-conceal-symbolic"},
    {"eyedropper.halffull", "color-select-symbolic"},
    {"film", "video-x-generic-symbolic"},
    {"film.fill", "video-x-generic-symbolic"},
    {"film.stack", "folder-videos-symbolic"},
    {"flashlight.on.fill", "draw-spotlight-symbolic"},
    {"folder", "folder-symbolic"},
    {"folder.badge.gearshape", "folder-templates-symbolic"},
    {"folder.badge.plus", "folder-new-symbolic"},
    {"folder.fill", "folder-symbolic"},
    {"gauge.with.dots.needle.50percent", "power-profile-balanced-symbolic"},
    {"gearshape", "emblem-system-symbolic"},
    {"gearshape.fill", "emblem-system-symbolic"},
    {"globe", "preferences-desktop-locale-symbolic"},
    {"hammer", "applications-engineering-symbolic"},
    {"hand.draw.fill", "list-drag-handle-symbolic"},
    {"hand.raised.fill", "input-touchpad-symbolic"},
    {"hand.raised.slash.fill", "security-high-symbolic"},
    {"hand.tap", "input-touchpad-symbolic"},
    {"heart.fill", "emblem-favorite-symbolic"},
    {"highlighter", "draw-highlight-symbolic"},
    {"house.fill", "user-home-symbolic"},
    {"info.circle", "dialog-information-symbolic"},
    {"info.circle.fill", "dialog-information-symbolic"},
    {"internaldrive", "drive-harddisk-symbolic"},
    {"internaldrive.fill", "drive-harddisk-system-symbolic"},
    {"keyboard.fill", "input-keyboard-symbolic"},
    {"ladybug.fill", "dialog-warning-symbolic"},
    {"laptopcomputer", "computer-symbolic"},
    {"line.3.horizontal", "open-menu-symbolic"},
    {"line.3.horizontal.decrease.circle", "view-filter-symbolic"},
    {"link", "insert-link-symbolic"},
    {"lock.doc", "document-encrypt-symbolic"},
    {"lock.fill", "changes-prevent-symbolic"},
    {"lock.open.fill", "changes-allow-symbolic"},
    {"lock.shield", "security-high-symbolic"},
    {"lock.shield.fill", "security-high-symbolic"},
    {"macwindow", "preferences-system-windows-symbolic"},
    {"macwindow.and.cursorarrow", "preferences-system-windows-symbolic"},
    {"macwindow.badge.plus", "window-new-symbolic"},
    {"macwindow.on.rectangle", "window-restore-symbolic"},
    {"magnifyingglass", "system-search-symbolic"},
    {"memorychip", "media-flash-symbolic"},
    {"memorychip.fill", "media-flash-symbolic"},
    {"mic.fill", "audio-input-microphone-symbolic"},
    {"minus", "list-remove-symbolic"},
    {"minus.magnifyingglass", "zoom-out-symbolic"},
    {"moon.fill", "weather-clear-night-symbolic"},
    {"moon.stars.fill", "weather-clear-night-symbolic"},
    {"moon.zzz", "weather-clear-night-symbolic"},
    {"note.text", "accessories-text-editor-symbolic"},
    {"paintpalette.fill", "applications-graphics-symbolic"},
    {"paperclip", "mail-attachment-symbolic"},
    {"pause.circle.fill", "media-playback-pause-symbolic"},
    {"pause.fill", "media-playback-pause-symbolic"},
    {"pencil", "document-edit-symbolic"},
    {"pencil.and.outline", "document-edit-symbolic"},
    {"person.crop.rectangle", "avatar-default-symbolic"},
    {"person.crop.rectangle.badge.plus", "avatar-default-symbolic"},
    {"photo", "image-x-generic-symbolic"},
    {"photo.badge.arrow.down", "image-x-generic-symbolic"},
    {"photo.badge.exclamationmark", "image-missing-symbolic"},
    {"photo.fill", "image-x-generic-symbolic"},
    {"photo.on.rectangle.angled", "preferences-desktop-wallpaper-symbolic"},
    {"photo.stack.fill", "image-x-generic-symbolic"},
    {"pin", "view-pin-symbolic"},
    {"pin.fill", "view-pin-symbolic"},
    {"pin.slash", "view-unpin-symbolic"},
    {"pin.slash.fill", "view-unpin-symbolic"},
    {"play.circle", "media-playback-start-symbolic"},
    {"play.fill", "media-playback-start-symbolic"},
    {"play.rectangle.fill", "video-x-generic-symbolic"},
    {"plus.app", "list-add-symbolic"},
    {"plus.magnifyingglass", "zoom-in-symbolic"},
    {"power", "system-shutdown-symbolic"},
    {"power.circle.fill", "system-shutdown-symbolic"},
    {"printer.fill", "printer-symbolic"},
    {"qrcode", "qr-code-symbolic"},
    {"qrcode.viewfinder", "qr-code-symbolic"},
    {"questionmark.folder", "dialog-question-symbolic"},
    {"record.circle", "media-record-symbolic"},
    {"record.circle.fill", "media-record-symbolic"},
    {"rectangle", "draw-rectangle-symbolic"},
    {"rectangle.arrowtriangle.2.outward", "view-fullscreen-symbolic"},
    {"rectangle.bottomhalf.filled", "view-dual-symbolic"},
    {"rectangle.center.inset.filled", "view-restore-symbolic"},
    {"rectangle.inset.bottomleft.filled", "view-grid-symbolic"},
    {"rectangle.inset.bottomright.filled", "view-grid-symbolic"},
    {"rectangle.inset.topleft.filled", "view-grid-symbolic"},
    {"rectangle.inset.topright.filled", "view-grid-symbolic"},
    {"rectangle.lefthalf.filled", "view-dual-symbolic"},
    {"rectangle.righthalf.filled", "view-dual-symbolic"},
    {"rectangle.split.2x2", "view-grid-symbolic"},
    {"rectangle.split.3x1.fill", "view-column-symbolic"},
    {"rectangle.stack.badge.minus", "list-remove-symbolic"},
    {"rectangle.tophalf.filled", "view-dual-symbolic"},
    {"rotate.right", "object-rotate-right-symbolic"},
    {"safari", "web-browser-symbolic"},
    {"scissors", "edit-cut-symbolic"},
    {"seal.fill", "emblem-default-symbolic"},
    {"shield", "security-low-symbolic"},
    {"shield.checkmark.fill", "security-high-symbolic"},
    {"shield.fill", "security-high-symbolic"},
    {"shield.lefthalf.filled", "security-medium-symbolic"},
    {"shippingbox", "package-x-generic-symbolic"},
    {"slider.horizontal.3", "preferences-other-symbolic"},
    {"sparkles", "starred-symbolic"},
    {"sparkles.rectangle.stack", "image-x-generic-symbolic"},
    {"speaker.slash.fill", "audio-volume-muted-symbolic"},
    {"speaker.wave.2.fill", "audio-volume-high-symbolic"},
    {"speedometer", "power-profile-performance-symbolic"},
    {"square.and.arrow.down", "document-save-symbolic"},
    {"square.and.arrow.up", "document-send-symbolic"},
    {"square.fill", "media-playback-stop-symbolic"},
    {"square.grid.2x2", "view-app-grid-symbolic"},
    {"square.grid.2x2.fill", "view-app-grid-symbolic"},
    {"square.stack.3d.up.fill", "view-paged-symbolic"},
    {"stop.circle.fill", "media-playback-stop-symbolic"},
    {"stop.fill", "media-playback-stop-symbolic"},
    {"sun.max.fill", "weather-clear-symbolic"},
    {"sun.min", "display-brightness-symbolic"},
    {"text.alignleft", "format-justify-left-symbolic"},
    {"text.bubble.fill", "chat-message-new-symbolic"},
    {"text.viewfinder", "insert-text-symbolic"},
    {"textformat", "format-text-plaintext-symbolic"},
    {"textformat.size", "preferences-desktop-font-symbolic"},
    {"thermometer.medium", "sensors-temperature-symbolic"},
    {"timer", "alarm-symbolic"},
    {"trash", "user-trash-symbolic"},
    {"trash.fill", "user-trash-symbolic"},
    {"tray.and.arrow.down", "folder-drag-accept-symbolic"},
    {"tray.and.arrow.down.fill", "folder-drag-accept-symbolic"},
    {"tray.full.fill", "mail-inbox-symbolic"},
    {"video.fill", "camera-video-symbolic"},
    {"viewfinder", "zoom-fit-best-symbolic"},
    {"wand.and.stars", "tools-check-spelling-symbolic"},
    {"waveform", "audio-x-generic-symbolic"},
    {"xmark", "window-close-symbolic"},
    {"xmark.circle.fill", "process-stop-symbolic"},
    {"cursorarrow.click", "input-mouse-symbolic"},
    {"command.square", "input-keyboard-symbolic"},
    {"person.crop.circle", "avatar-default-symbolic"},
    {"gauge.with.dots.needle.67percent", "power-profile-balanced-symbolic"},
    {"music.note", "audio-x-generic-symbolic"},
    {"square.stack.3d.up", "view-paged-symbolic"},
    {"aspectratio", "view-fullscreen-symbolic"},
    {"clock", "preferences-system-time-symbolic"},
    {"speaker.slash", "audio-volume-muted-symbolic"},
    {"gauge.with.dots.needle.33percent", "power-profile-power-saver-symbolic"},
};

// The bundled drawings are black with white cut-outs: darkness becomes coverage.
void tintByDarkness(QImage& image, const QColor& color)
{
    // Not premultiplied, so the tint's channels can go into qRgba() with a new alpha below.
    const QRgb tint = color.rgba();
    for (int y = 0; y < image.height(); ++y) {
        // Reading a line as QRgb is right only for a 32-bit format, and the arithmetic below
        // expects premultiplied pixels; render() creates its image that way.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            const int alpha = qAlpha(px);
            // Such a pixel is already clear, and the division by alpha below would fail on zero.
            if (alpha == 0)
                continue;
            // Premultiplied: the un-premultiplied grey is gray × 255 / alpha.
            const int grey = qMin(255, qGray(px) * 255 / alpha);
            // Opaque black has grey 0 and coverage 255, so it takes the full tint; opaque white
            // has grey 255 and coverage 0, so a cut-out becomes a hole. A black edge pixel with
            // alpha 128 keeps coverage 128, which preserves the smooth outline. The tint's own
            // alpha scales the result once more: 255 under a tint of alpha 128 gives 128.
            const int coverage = alpha * (255 - grey) / 255 * qAlpha(tint) / 255;
            // The channels have to be multiplied by the new coverage again, or faint edge pixels
            // would come out too bright in this format.
            line[x] = qPremultiply(qRgba(qRed(tint), qGreen(tint), qBlue(tint), coverage));
        }
    }
}

// For theme icons, whose shape lies in their alpha alone. Their original colours are discarded,
// light or dark, so this would fill in the white cut-outs of the bundled drawings; those go
// through tintByDarkness instead.
void tintByCoverage(QImage& image, const QColor& color)
{
    QPainter p(&image);
    // SourceIn keeps the new colour only as far as the existing pixel is covered: a clear pixel
    // stays clear, and one at half coverage gets the colour at half its opacity.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color);
}

// Draws one symbol on a clear square of side × side pixels and recolours it. Gives a null image
// when the bundled drawing cannot be loaded. It does no caching; image() takes care of that.
QImage render(const StudioIcons::Entry& entry, int side, const QColor& color, bool preferDesktopTheme)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and both tinting methods read the alpha that is there,
    // so the square has to be cleared first.
    image.fill(Qt::transparent);
    // A theme without this icon falls through to the bundled drawing, so a symbol does not depend
    // on what the desktop has installed.
    if (preferDesktopTheme && QIcon::hasThemeIcon(entry.themeName)) {
        // The pixmap may come back smaller than asked for when the theme has no larger size, which
        // is why it is drawn into the full square below with smoothing.
        const QPixmap pixmap = QIcon::fromTheme(entry.themeName).pixmap(QSize(side, side));
        {
            // The block ends this painter before tintByCoverage opens its own; an image can have
            // only one active painter at a time.
            QPainter p(&image);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(QRect(0, 0, side, side), pixmap);
        }
        tintByCoverage(image, color);
        return image;
    }
    // The path points into the application's resources, as table() put it together.
    QSvgRenderer svg(entry.resource);
    // The null image tells image() to store nothing and paint() to draw nothing.
    if (!svg.isValid())
        return {};
    {
        // Scoped for the same reason as above: painting has to be finished before tintByDarkness
        // rewrites the pixels directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The drawing is mapped onto the whole square whatever size the SVG declares, so its lines
        // stay sharp at any side.
        svg.render(&p, QRectF(0, 0, side, side));
    }
    tintByDarkness(image, color);
    return image;
}

// Badges and toasts repaint often with the same few symbols; keep their pixels.
QCache<QString, QImage>& imageCache()
{
    // The limit is a total cost, and image() inserts every picture at cost 1, so it means 512
    // pictures whatever their size in bytes. Beyond that QCache drops those used least recently.
    static QCache<QString, QImage> cache(512);
    return cache;
}

} // namespace

namespace StudioIcons {

const QList<Entry>& table()
{
    // The lambda runs on the first call only; later calls return the same list, so references to
    // its entries stay valid.
    static const QList<Entry> entries = [] {
        QList<Entry> list;
        for (const Row& row : rows) {
            const QString symbol = QLatin1String(row.symbol);
            // For "bell" the path ends in "symbols/bell.svg". Dots within a symbol are kept, so
            // "bell.fill" would end in "bell.fill.svg".
            list.append({symbol, QLatin1String(row.themeName), QStringLiteral(":/brimora/symbols/") + symbol + QStringLiteral(".svg")});
        }
        return list;
    }();
    return entries;
}

// Searches from the top and returns a copy of the first exact, case-sensitive match. The row order
// therefore does not matter as long as symbol names stay unique.
std::optional<Entry> entry(const QString& symbol)
{
    for (const Entry& e : table())
        if (e.symbol == symbol)
            return e;
    return std::nullopt;
}

// Gives the symbol as a square of `side` real pixels, from the cache if it was drawn before. An
// unknown symbol, a side of zero or less, or a drawing that fails to load gives a null image,
// which callers have to check for.
QImage image(const QString& symbol, int side, const QColor& color, bool preferDesktopTheme)
{
    const std::optional<Entry> found = entry(symbol);
    if (!found || side <= 0)
        return {};
    QCache<QString, QImage>& cache = imageCache();
    // The key holds everything that changes the pixels; anything new that render() depends on must
    // be added here, or stale pictures would be returned. Opaque black "bell" at 24 pixels gives
    // "bell/24/ff000000/t" plus the theme's name. With that name in the key, a switch of icon
    // theme leads to fresh drawings instead of old ones.
    const QString key = symbol + QLatin1Char('/') + QString::number(side) + QLatin1Char('/')
        + QString::number(color.rgba(), 16) + (preferDesktopTheme ? QLatin1String("/t") : QLatin1String("/b"))
        + QIcon::themeName();
    // Returned by value, sharing its pixels, so the caller's image stays valid even if the cache
    // drops its own later. The pointer itself must not be kept past the next insert.
    if (const QImage* cached = cache.object(key))
        return *cached;
    // A copy: the drawn image keeps the painter's engine for as long as it lives.
    QImage rendered = render(*found, side, color, preferDesktopTheme).copy();
    // A failed drawing is not remembered, so the next call tries again. The cache takes ownership
    // of the new QImage and deletes it when it is dropped.
    if (!rendered.isNull())
        cache.insert(key, new QImage(rendered), 1);
    return rendered;
}

// Frees only the cache's hold on the pixels; images already given out keep theirs, and later calls
// simply draw again.
void releaseCachedImages() { imageCache().clear(); }

// Counts pictures rather than symbols: one symbol in two colours or two sizes counts twice.
int cachedImageCount() { return int(imageCache().size()); }

// Draws the symbol as the largest centred square that fits in rect, without stretching it. An
// unknown symbol draws nothing.
void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color)
{
    const double side = std::min(rect.width(), rect.height());
    // Covers empty and inverted rectangles, which have no square to fill.
    if (side <= 0)
        return;
    // A painter that is not active has no device; the ratio then falls back to 1.
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Drawn at device resolution and rounded up, so the picture is scaled down slightly rather
    // than up: 18.5 units at a ratio of 1.5 are 27.75 pixels and give 28. Rounding up also keeps a
    // tiny rectangle from asking for 0 pixels.
    QImage img = image(symbol, int(std::ceil(side * dpr)), color);
    if (img.isNull())
        return;
    // Changing the ratio detaches this image from the shared pixels, so the picture in the cache
    // keeps its own ratio.
    img.setDevicePixelRatio(dpr);
    // A rectangle 40 wide and 20 high gives a side of 20, placed 10 units in from the left edge.
    const QRectF target(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    // Saving and restoring keeps the smoothing hint from leaking into whatever the caller paints
    // next.
    painter.save();
    // Rounding up to whole pixels and fractional positions mean the picture rarely lands exactly
    // on the pixel grid, and without smoothing its edges would look ragged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, img);
    painter.restore();
}

} // namespace StudioIcons
