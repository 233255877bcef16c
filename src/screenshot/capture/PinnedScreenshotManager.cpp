/*
 * Shows images as floating panels, each under its own id, and carries out their copy, save, edit,
 * close and drag actions. pin places the panel and starts writing its drag file in the background;
 * prepareDragURL reuses that file or writes one itself. panels_, dragTempURLs_, dragging_ and
 * closedWhileDragging_ share the id as key and decide when a file and its window may go: close
 * removes both at once or, during a drag, hides the window and leaves the rest to setPinDragging.
 */
#include "screenshot/capture/PinnedScreenshotManager.h"

#include "framework/StudioLocalizableError.h"
#include "framework/ToolIDs.h"
#include "imaging/BoundedImageLoader.h"
#include "platform/SystemClipboard.h"
#include "services/futures/WaitingWork.h"
#include "services/theme/ToolTheme.h"
#include "ui/pages/ImageSaveDialog.h"
#include "screenshot/capture/PinnedScreenshotView.h"
#include "screenshot/capture/ScreenCaptureHelper.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/LocalizationCenter.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/theme/ThemeManager.h"
#include "ui/drops/DropStaging.h"
#include "ui/drops/ImageVocabulary.h"
#include "ui/toast/StudioToastController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double failureToastSeconds = 4.5;

QString baseName(const std::optional<QString>& suggestedName)
{
    // A missing name and an empty one both give the default.
    return suggestedName && !suggestedName->isEmpty() ? *suggestedName : PinnedScreenshotManager::defaultBaseName;
}

// A new staging folder and the drag file's path inside it.
std::optional<QString> newDragFilePath(const std::optional<QString>& suggestedName)
{
    const std::optional<QString> folder = makeDropStagingFolder();
    if (!folder)
        return std::nullopt;
    return QDir(*folder).filePath(safeImageFileName(baseName(suggestedName), std::nullopt, QStringLiteral("png")));
}

// The file and the staging folder made for it alone.
void removeDragFile(const QString& path)
{
    // rmdir removes only an empty folder, so the file has to go first; a folder that holds
    // anything else stays.
    QFile::remove(path);
    QDir().rmdir(QFileInfo(path).absolutePath());
}

bool writePNG(const QImage& image, const QString& path)
{
    return ScreenCaptureHelper::writeImage(image, path, false, ScreenCaptureHelper::jpegQuality).has_value();
}

// The screen under the pointer, else the primary one, else the first.
QScreen* pinScreen()
{
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.constFirst();
}

} // namespace

// Turns pixels into logical size by the scale, enlarges a small image, shrinks a large one, then
// centres it with an offset that depends on count. For 3840 × 2160 pixels at scale 2 on a 1920 ×
// 1080 area at the origin: 1920 × 1080 logical, times 0.62, rounds to 1190 × 670, and with count 0
// lands at 365, 205.
QRect pinnedPanelFrame(int count, qint64 pixelWidth, qint64 pixelHeight, const QRect& visible, qreal scale)
{
    const double minX = visible.x();
    const double minY = visible.y();
    const double maxX = minX + visible.width();
    const double maxY = minY + visible.height();
    const double midX = minX + visible.width() / 2.0;
    const double midY = minY + visible.height() / 2.0;
    // An empty image or area gets a fixed 360 × 240 frame around the area's middle, which also
    // keeps zero out of the divisions below.
    if (pixelWidth <= 0 || pixelHeight <= 0 || visible.width() <= 0 || visible.height() <= 0)
        return QRect(int(std::round(midX - 180)), int(std::round(midY - 120)), 360, 240);

    const double s = std::max(double(scale), 1.0);
    double w = double(pixelWidth) / s;
    double h = double(pixelHeight) / s;
    if (w < 160 || h < 100) {
        // The larger factor is taken so that both sides reach the minimum: 80 × 80 needs 2 for the
        // width and 1.25 for the height, and becomes 160 × 160.
        const double k = std::max(160 / w, 100 / h);
        w *= k;
        h *= k;
    }
    const double maxW = std::max(visible.width() * 0.62, 160.0);
    const double maxH = std::max(visible.height() * 0.62, 100.0);
    if (w > maxW || h > maxH) {
        // The smaller factor makes both sides fit. This step runs after the enlargement, so the
        // cap wins for long strips: 1600 × 10 at scale 1 first grows to 16000 × 100, then on an
        // area 1920 wide shrinks to about 1190 × 7.
        const double f = std::min(maxW / w, maxH / h);
        w *= f;
        h *= f;
    }
    const double width = std::min(std::round(w), double(visible.width()));
    const double height = std::min(std::round(h), double(visible.height()));
    // Each further pin lands 24 points right and lower, back at the centre after six.
    const double c = (count % 6) * 24;
    // max(minX, maxX - width) is the furthest right the panel can start and still fit, so a wide
    // panel's offset is cut short there instead of pushing it over the edge. The vertical position
    // works the same way.
    const double x = std::min(std::max(minX, maxX - width), std::max(minX, midX - width * 0.5 + c));
    const double y = std::min(std::max(minY, maxY - height), std::max(minY, midY - height * 0.5 + c));
    return QRect(int(std::round(x)), int(std::round(y)), int(width), int(height));
}

// Derives a minimum size in the image's own ratio r, so that it agrees with a fixed aspect. A
// square gives 90 × 90, r = 0.5 gives 45 × 90, and r = 10 gives 320 × 32, where the limit of 32 on
// the short side takes over. Zero or negative pixel counts are read as 1.
QSize pinnedPanelMinSize(qint64 pixelWidth, qint64 pixelHeight, const QRect& frame)
{
    const double r = double(std::max<qint64>(pixelWidth, 1)) / double(std::max<qint64>(pixelHeight, 1));
    double minW = 0;
    double minH = 0;
    if (r >= 1) {
        minH = 140 / r >= 90 ? 90 : std::max(140 / r, 32.0);
        minW = r * minH;
    } else {
        minW = r * 90 >= 140 ? 140 : std::max(r * 90, 32.0);
        minH = minW / std::max(r, 0.05);
    }
    // k shrinks the minimum when the opening frame is smaller than it, and is capped at 1 so that
    // a large frame does not raise it. The limit of 24 for each side is applied last.
    const double k = std::min({frame.height() / std::max(minH, 1.0), frame.width() / std::max(minW, 1.0), 1.0});
    return QSize(std::max(int(std::floor(minW * k)), 24), std::max(int(std::floor(minH * k)), 24));
}

PinnedScreenshotManager::PinnedScreenshotManager(QObject* parent) : PinnedScreenshotManager(Services{}, parent) {}

PinnedScreenshotManager::PinnedScreenshotManager(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    // Pins stay until the user closes them, whatever the memory pressure.
    purgeCenter().setHandler(purgeHandlerName, [](const PurgeLevel&) {});
}

PinnedScreenshotManager::~PinnedScreenshotManager()
{
    // closeAll only hides pins that are being dragged and moves them to closedWhileDragging_.
    // Ending each of those drags here removes their windows and files as well. keys() returns a
    // copy, so entries can be taken out during the loop.
    closeAll();
    for (const QUuid& id : closedWhileDragging_.keys())
        setPinDragging(id, false);
}

PinnedScreenshotManager& PinnedScreenshotManager::shared()
{
    // A static pointer runs no destructor at exit, so no panel is closed after the application
    // object has gone.
    static auto* manager = new PinnedScreenshotManager;
    return *manager;
}

MemoryPurgeCenter& PinnedScreenshotManager::purgeCenter() const
{
    return services_.purgeCenter ? *services_.purgeCenter : MemoryPurgeCenter::shared();
}

StudioToastController& PinnedScreenshotManager::studioToasts() const
{
    return services_.studioToasts ? *services_.studioToasts : StudioToastController::shared();
}

QUuid PinnedScreenshotManager::pin(const QImage& image, const std::optional<QString>& suggestedName)
{
    const QUuid id = QUuid::createUuid();
    QScreen* screen = pinScreen();
    const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const qreal scale = screen ? screen->devicePixelRatio() : 2;
    // The count is taken before this pin is inserted, so the first pin gets offset 0 and sits at
    // the centre.
    const QRect frame = pinnedPanelFrame(int(panels_.size()), image.width(), image.height(), visible, scale);

    PinnedScreenshotPanel* panel = makePanel(id, image, suggestedName);
    panel->setFrame(frame, pinnedPanelMinSize(image.width(), image.height(), frame));
    // Inserted before the drag file is begun, because storeDragFile takes an id missing from
    // panels_ for a closed pin and deletes the file.
    panels_.insert(id, panel);
    Q_EMIT pinnedCountChanged(pinnedCount());
    panel->orderFront();
    prewriteDragFile(id, image, suggestedName);
    return id;
}

// Builds the panel and connects its shortcuts and its view's buttons to this manager. The
// callbacks can outlast the manager or the panel, so they hold guarded pointers and do nothing
// once the target is gone. The id, name and image are captured by value; QImage shares its pixels,
// so the many copies cost little.
PinnedScreenshotPanel* PinnedScreenshotManager::makePanel(const QUuid& id, const QImage& image,
                                                          const std::optional<QString>& name)
{
    auto* panel = new PinnedScreenshotPanel(image.size());
    // close() on the panel also deletes it, so code that runs later must reach it through a
    // guarded pointer.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer self(this);
    const QPointer<PinnedScreenshotPanel> window(panel);
    panel->onCopyShortcut = [self, image] {
        if (self)
            self->copyPin(image);
    };
    panel->onCloseShortcut = [self, id] {
        if (self)
            self->close(id);
    };

    PinnedScreenshotView::Actions actions;
    actions.onOpacityChange = [window](double opacity) {
        if (window)
            window->setPinOpacity(opacity);
    };
    actions.onCopy = [self, image](std::function<void(bool)> done) {
        if (self)
            self->copyPin(image, std::move(done));
    };
    actions.onEdit = [self, id, image] {
        if (self)
            self->openPinInStudio(id, image);
    };
    actions.onSavePNG = [self, image, name, window] {
        if (self)
            self->savePinAsPNG(image, name, window);
    };
    actions.onClose = [self, id] {
        if (self)
            self->close(id);
    };
    actions.onPrepareDragURL = [self, id, image, name]() -> std::optional<QUrl> {
        return self ? self->prepareDragURL(id, image, name) : std::nullopt;
    };
    actions.onDragStateChanged = [self, id](bool dragging) {
        if (self)
            self->setPinDragging(id, dragging);
    };
    ThemeManager& theme = services_.theme ? *services_.theme : ThemeManager::shared();
    LocalizationCenter& l10n = services_.l10n ? *services_.l10n : LocalizationCenter::shared();
    panel->setContentView(new PinnedScreenshotView(image, std::move(actions), theme, l10n));
    return panel;
}

// Writes the PNG ahead of the first drag, so that prepareDragURL can usually answer without a
// wait. dragFileSettled is emitted when no folder could be made as well as after the write,
// whether or not that worked, so a listener learns that the attempt is over and not that a file
// exists.
void PinnedScreenshotManager::prewriteDragFile(const QUuid& id, const QImage& image,
                                               const std::optional<QString>& suggestedName)
{
    const std::optional<QString> path = newDragFilePath(suggestedName);
    if (!path) {
        Q_EMIT dragFileSettled(id);
        return;
    }
    const QString target = *path;
    // The work uses its own copies of the image and path and does not touch the manager. A failed
    // write clears its folder before the result is delivered.
    auto writing = runWaiting([image, target] {
        if (writePNG(image, target))
            return true;
        removeDragFile(target);
        return false;
    });
    thenWhileAlive(writing, this, [this, id, target](bool written) {
        if (written)
            storeDragFile(QUrl::fromLocalFile(target), id);
        Q_EMIT dragFileSettled(id);
    });
}

void PinnedScreenshotManager::storeDragFile(const QUrl& url, const QUuid& id)
{
    // A pin closed before its file was ready leaves nothing behind.
    if (!panels_.contains(id)) {
        removeDragFile(url.toLocalFile());
        return;
    }
    // A drag that started meanwhile wrote its own file; the later one is not needed.
    if (dragTempURLs_.contains(id) && QFileInfo::exists(dragTempURLs_.value(id).toLocalFile())) {
        removeDragFile(url.toLocalFile());
        return;
    }
    setDragFile(id, url);
}

// Keeps one file per pin by deleting the earlier one before its entry is overwritten. The
// comparison with url matters when the same file is set again: without it, the file just stored
// would be deleted.
void PinnedScreenshotManager::setDragFile(const QUuid& id, const QUrl& url)
{
    const QUrl previous = dragTempURLs_.value(id);
    if (!previous.isEmpty() && previous != url)
        removeDragFile(previous.toLocalFile());
    dragTempURLs_.insert(id, url);
}

std::optional<QUrl> PinnedScreenshotManager::dragFileURL(const QUuid& id) const
{
    // value() would return an empty url for an unknown id, so absence is reported separately.
    if (!dragTempURLs_.contains(id))
        return std::nullopt;
    return dragTempURLs_.value(id);
}

QFuture<QImage> PinnedScreenshotManager::readClipboardImage()
{
    // The order is the order of preference. The list is static because the lambda below reads it
    // after this function has returned.
    static const QStringList types{QStringLiteral("image/png"),  QStringLiteral("image/tiff"),
                                   QStringLiteral("image/jpeg"), QStringLiteral("image/bmp"),
                                   QStringLiteral("image/webp"), QStringLiteral("image/gif")};
    QList<SystemClipboard::Wanted> wanted;
    for (const QString& type : types)
        wanted.append({type, ImageLoadLimits{}.maxFileBytes});
    return thenInPool(SystemClipboard::shared().read(wanted, true), [](const ClipboardRead& read) {
        // The first type that has bytes decides. If those bytes do not decode, the result is a
        // null image and the later types are not tried.
        for (const QString& type : types) {
            if (const QByteArray bytes = read.data.value(type); !bytes.isEmpty()) {
                auto image = decodeBoundedImage(bytes);
                return image ? *image : QImage();
            }
        }
        return QImage();
    });
}

// Reads and decodes asynchronously, so this returns before anything is pinned. done is optional;
// it runs after the pin exists and gets false when the image was null.
void PinnedScreenshotManager::pinClipboardImage(std::function<void(bool pinned)> done)
{
    thenWhileAlive(readClipboardImage(), this, [this, done = std::move(done)](const QImage& image) {
        // No image, bytes that are none, or too large a one pin nothing.
        if (!image.isNull())
            pin(image);
        if (done)
            done(!image.isNull());
    });
}

void PinnedScreenshotManager::closeAll()
{
    // Works on a copy of the ids, because close takes entries out of panels_ while the loop runs.
    const QList<QUuid> ids = panels_.keys();
    for (const QUuid& id : ids)
        close(id);
}

void PinnedScreenshotManager::close(const QUuid& id)
{
    // Read before its entry is dropped on the next line; the url is needed below to delete the
    // file or to keep it for a running drag.
    const std::optional<QUrl> file = dragFileURL(id);
    dragTempURLs_.remove(id);
    if (!panels_.contains(id))
        return;
    const QPointer<PinnedScreenshotPanel> panel = panels_.take(id);
    Q_EMIT pinnedCountChanged(pinnedCount());
    if (panel) {
        panel->onCopyShortcut = nullptr;
        panel->onCloseShortcut = nullptr;
    }
    if (dragging_.contains(id)) {
        // The drop target may still read the file; it and the window go when the drag ends.
        if (file)
            dragTempURLs_.insert(id, *file);
        // The url is back under the id by now, so setPinDragging(id, false) finds the window and
        // the file together and can finish the close.
        closedWhileDragging_.insert(id, panel);
        if (panel)
            panel->hide();
        return;
    }
    if (file)
        removeDragFile(file->toLocalFile());
    if (panel) {
        panel->orderOut();
        panel->close();
    }
}

// Marks the start and end of a drag. While the mark is set, close puts off deleting the file. At
// the end, a pin that is still open only loses the mark and keeps its file for the next drag; a
// pin closed meanwhile has its file, entry and window removed here.
void PinnedScreenshotManager::setPinDragging(const QUuid& id, bool dragging)
{
    if (dragging) {
        dragging_.insert(id);
        return;
    }
    dragging_.remove(id);
    if (!closedWhileDragging_.contains(id))
        return;
    const QPointer<PinnedScreenshotPanel> panel = closedWhileDragging_.take(id);
    if (const std::optional<QUrl> file = dragFileURL(id))
        removeDragFile(file->toLocalFile());
    dragTempURLs_.remove(id);
    if (panel) {
        panel->orderOut();
        // Deletion on close is deferred to the event loop, so the drag handle whose callback led
        // here still exists when this call returns.
        panel->close();
    }
}

void PinnedScreenshotManager::copyPin(const QImage& image) { copyPin(image, {}); }

void PinnedScreenshotManager::copyPin(const QImage& image, std::function<void(bool copied)> done)
{
    ScreenCaptureHelper::copyImageToClipboard(image, std::move(done));
}

void PinnedScreenshotManager::openPinInStudio(const QUuid& id, const QImage& image)
{
    // The pin leaves the screen before the image is handed on; if it is being dragged, it is only
    // hidden until the drag ends.
    close(id);
    // The controller hands the image over as a pending capture and opens the
    // tool; opening shows the Studio, which first cancels pending purges.
    if (services_.openInStudio)
        services_.openInStudio(image);
    else
        ScreenshotShortcutController::shared().openCaptureInStudio(image);
}

void PinnedScreenshotManager::savePinAsPNG(const QImage& image, const std::optional<QString>& suggestedName,
                                           PinnedScreenshotPanel* panel)
{
    // The pin can be closed while the path is being chosen or the file written, so the guarded
    // pointer is tested again before each later use.
    const QPointer<PinnedScreenshotPanel> window(panel);
    const QString fileName = baseName(suggestedName) + QStringLiteral(".png");
    const std::optional<QString> folder =
        services_.customOutputFolder ? services_.customOutputFolder() : ImageSaveDialog::customOutputFolder();
    const QString proposed = ImageSaveDialog::proposedPath(fileName, folder);
    if (window)
        window->activateWindow();
    const std::optional<QString> chosen =
        services_.chooseSavePath ? services_.chooseSavePath(window, proposed)
                                 : ImageSaveDialog::choose(window, proposed, false);
    // A cancelled choice writes nothing and shows no message; the pin just comes back to the
    // front.
    if (!chosen) {
        if (window)
            window->orderFront();
        return;
    }
    const QString path = *chosen;
    // The file is written away from the calling thread, from copies of the image and path. The
    // result comes back to show a toast on failure, and the pin is raised in either case.
    auto writing = runWaiting(
        [image, path] { return ScreenCaptureHelper::writeImage(image, path, false, ScreenCaptureHelper::jpegQuality); });
    thenWhileAlive(writing, this, [this, window](const std::expected<void, CaptureFileError>& written) {
        if (!written)
            showSaveFailure(written.error().description);
        if (window)
            window->orderFront();
    });
}

void PinnedScreenshotManager::showSaveFailure(const QString& description)
{
    StudioToastOptions options;
    options.duration = failureToastSeconds;
    studioToasts().show(localized(QStringLiteral("Screenshot Not Saved")), userFacingMessage(description),
                        QStringLiteral("exclamationmark.triangle.fill"), ToolTheme::forKey(ToolThemeKey::screenshot),
                        options);
}

// Gives a drag its file: the stored one if it is still on disk, else a new one written on the
// calling thread, which blocks until it is done. nullopt, when the folder or the file cannot be
// made, stops the drag handle from starting a drag.
std::optional<QUrl> PinnedScreenshotManager::prepareDragURL(const QUuid& id, const QImage& image,
                                                            const std::optional<QString>& suggestedName)
{
    if (const std::optional<QUrl> ready = dragFileURL(id); ready && QFileInfo::exists(ready->toLocalFile()))
        return ready;
    // The drag needs its file before it can start, so this one is written here.
    const std::optional<QString> path = newDragFilePath(suggestedName);
    if (!path)
        return std::nullopt;
    if (!writePNG(image, *path)) {
        removeDragFile(*path);
        return std::nullopt;
    }
    const QUrl url = QUrl::fromLocalFile(*path);
    // Stored under the id so that the next drag reuses this file and close can delete it.
    setDragFile(id, url);
    return url;
}
