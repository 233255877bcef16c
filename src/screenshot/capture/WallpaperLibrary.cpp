/*
 * Loads wallpaper thumbnails off to the side and publishes them through itemsChanged, forgetting
 * them again on an aggressive memory purge. loadIfNeeded hands the static load to runComputing,
 * and a watcher owned by the library stores the result. The loaded flag and the generation number
 * tie the two together: a purge clears the flag so that a new load may start, and raises the
 * number so that a load still running is ignored when it ends.
 */
#include "screenshot/capture/WallpaperLibrary.h"

#include "screenshot/capture/WallpaperLibraryScan.h"
#include "screenshot/model/WallpaperImages.h"
#include "services/futures/WaitingWork.h"
#include "services/purge/MemoryPurgeCenter.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QtConcurrent>

#include <cmath>

WallpaperLibrary::WallpaperLibrary(QStringList folders, QObject* parent)
    : QObject(parent), folders_(folders.isEmpty() ? systemFolders() : std::move(folders))
{
}

WallpaperLibrary::~WallpaperLibrary() = default;

WallpaperLibrary& WallpaperLibrary::shared()
{
    // Never deleted, so the list lives as long as the process. The purge handler still holds only
    // a guarded pointer.
    static auto* library = [] {
        auto* made = new WallpaperLibrary;
        MemoryPurgeCenter::shared().setHandler(QStringLiteral("wallpaperLibrary"),
                                               [guard = QPointer<WallpaperLibrary>(made)](const PurgeLevel& level) {
                                                   if (guard)
                                                       guard->handleMemoryPurge(level);
                                               });
        return made;
    }();
    return *library;
}

QStringList WallpaperLibrary::systemFolders()
{
    return {QStringLiteral("/usr/share/backgrounds"), QStringLiteral("/usr/share/wallpapers"),
            QStringLiteral("/usr/share/images/desktop-base")};
}

void WallpaperLibrary::loadIfNeeded()
{
    if (loaded_)
        return;
    // Set when the load starts, not when it ends, so a second call during the load does not start
    // another.
    loaded_ = true;
    QSize screenPixels(1920, 1080);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double scale = screen->devicePixelRatio();
        // Device pixels, the unit of the sizes in package file names: 1280 logical pixels at ratio
        // 1.5 give 1920.
        screenPixels = QSize(int(std::lround(screen->size().width() * scale)),
                             int(std::lround(screen->size().height() * scale)));
    }
    const quint64 generation = loadGeneration_;
    auto* watcher = new QFutureWatcher<QList<Item>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A load begun at generation 0 and overtaken by a purge finds 1 here and drops its result.
        if (generation != loadGeneration_)
            return;
        items_ = watcher->result();
        Q_EMIT itemsChanged();
    });
    watcher->setFuture(runComputing([folders = folders_, screenPixels] { return load(folders, screenPixels); }));
}

void WallpaperLibrary::handleMemoryPurge(const PurgeLevel& level)
{
    if (!level.isAggressive())
        return;
    // Raised before the empty check below, since a first load may be running while the list is
    // still empty.
    ++loadGeneration_;
    loaded_ = false;
    if (items_.isEmpty())
        return;
    items_.clear();
    Q_EMIT itemsChanged();
}

QList<WallpaperLibrary::Item> WallpaperLibrary::load(const QStringList& folders, const QSize& screenPixels)
{
    QList<WallpaperLibraryScan::Entry> entries = WallpaperLibraryScan::listPictures(folders, screenPixels);
    // Cut before decoding, so at most maxItems files are opened for thumbnails.
    if (entries.size() > maxItems)
        entries.resize(maxItems);
    QList<Item> items;
    for (const WallpaperLibraryScan::Entry& entry : std::as_const(entries)) {
        auto thumbnail = loadWallpaperThumbnail(entry.path, thumbnailPixels);
        if (thumbnail)
            items.append({entry.path, entry.name, *thumbnail});
    }
    return items;
}
