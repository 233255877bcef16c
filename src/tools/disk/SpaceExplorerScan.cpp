#include "tools/disk/SpaceExplorerEngine.h"

#include "platform/FolderWalk.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>

namespace SpaceExplorerEngine {

// Defined with the trash rule: the protected set of the current user's home.
const QSet<QString>& currentUserProtectedPaths();

namespace {

using Clock = std::chrono::steady_clock;
using FolderWalk::Entry;

// One scan's mutable state, passed down the whole walk.
struct ScanContext {
    ScanProgress progress;
    Clock::time_point lastReportTime = Clock::now();
    QList<DiskNode> largestFiles;
    qint64 threshold = largeFileThreshold;
    qint64 unreadableCount = 0;
    const ProgressCallback& callback;
    // Other file systems below the root stay out; none when the root could not be read.
    std::optional<dev_t> rootDevice;
    int maxDepth = 0;
    std::stop_token stop;
    const QSet<QString>& protectedSet = currentUserProtectedPaths();
};

// Where an item is: its path as listed, and the same path with links resolved.
struct Place {
    QString path;
    QString resolved;

    Place child(const QString& name, bool isLink) const
    {
        Place inner{joined(path, name), {}};
        // Nothing below a resolved folder is a link but the entry itself.
        inner.resolved = isLink ? resolvedOrSelf(inner.path) : joined(resolved, name);
        return inner;
    }

    static QString joined(const QString& folder, const QString& name)
    {
        return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
    }

    static QString resolvedOrSelf(const QString& path)
    {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        return resolved.isEmpty() ? path : resolved;
    }
};

bool trashable(const Place& place, const ScanContext& context)
{
    return !context.protectedSet.contains(place.path) && !context.protectedSet.contains(place.resolved);
}

QString lastComponent(const QString& path)
{
    if (path == QStringLiteral("/"))
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

DiskNode leaf(const QUrl& url, const Place& place, const ScanContext& context)
{
    DiskNode node;
    node.url = url;
    node.name = lastComponent(place.path);
    node.canTrash = trashable(place, context);
    return node;
}

void reportFile(qint64 size, ScanContext& context)
{
    ++context.progress.files;
    context.progress.bytes += size;
    if (!context.callback || context.progress.files % progressFileStep != 0)
        return;
    const Clock::time_point now = Clock::now();
    if (now - context.lastReportTime >= std::chrono::duration<double>(progressMinimumSeconds)) {
        context.lastReportTime = now;
        context.callback(context.progress);
    }
}

void recordLargeFile(DiskNode file, ScanContext& context)
{
    const bool full = context.largestFiles.size() >= 2 * largestFilesKept - 1;
    context.largestFiles.append(std::move(file));
    if (!full)
        return;
    // Trimming to the best half and raising the bar keeps the list small on huge trees.
    sortBySizeDescending(context.largestFiles);
    context.largestFiles.resize(largestFilesKept);
    context.threshold = std::max(context.largestFiles.last().size, largeFileThreshold);
}

DiskNode fileNode(const QUrl& url, const Place& place, qint64 size, ScanContext& context)
{
    DiskNode node = leaf(url, place, context);
    node.size = size;
    node.fileCount = 1;
    reportFile(size, context);
    if (size >= context.threshold)
        recordLargeFile(node, context);
    return node;
}

bool onOtherFileSystem(const struct stat& info, const ScanContext& context)
{
    return context.rootDevice && info.st_dev != *context.rootDevice;
}

// Everything below a folder at the depth limit, summed without keeping nodes.
void accumulateBelow(int folder, const Place& place, DiskNode& node, ScanContext& context)
{
    FolderWalk::forEachBelow(
        folder,
        [&](int, const QByteArray& relativeFolder, const Entry& entry) {
            if (entry.isLink())
                return FolderWalk::Descend::skip;
            if (entry.isFolder())
                return onOtherFileSystem(entry.info, context) ? FolderWalk::Descend::skip : FolderWalk::Descend::into;
            // An entry that cannot be read counts as a file of size 0.
            const qint64 size = entry.infoRead ? FolderWalk::allocatedSize(entry.info) : 0;
            node.size += size;
            node.fileCount += 1;
            reportFile(size, context);
            if (size >= context.threshold) {
                const QString relative = relativeFolder.isEmpty()
                    ? QFile::decodeName(entry.name)
                    : QFile::decodeName(relativeFolder + '/' + entry.name);
                const Place inner{Place::joined(place.path, relative), Place::joined(place.resolved, relative)};
                DiskNode file = leaf(QUrl::fromLocalFile(inner.path), inner, context);
                file.size = size;
                file.fileCount = 1;
                recordLargeFile(std::move(file), context);
            }
            return FolderWalk::Descend::into;
        },
        context.stop);
}

DiskNode scanNode(int parent, const char* nameInParent, const QUrl& url, const Place& place,
                  const struct stat* info, int depth, ScanContext& context);

DiskNode scanFolder(int parent, const char* nameInParent, const QUrl& url, const Place& place, int depth,
                    ScanContext& context)
{
    DiskNode node = leaf(url, place, context);
    node.isDirectory = true;
    const FolderWalk::Descriptor folder = FolderWalk::openFolderAt(parent, nameInParent);
    if (!folder.isOpen()) {
        ++context.unreadableCount;
        node.isReadable = false;
        return node;
    }
    if (depth >= context.maxDepth) {
        accumulateBelow(folder.get(), place, node, context);
        return node;
    }
    QList<DiskNode> children;
    const int error = FolderWalk::forEachEntry(
        folder.get(),
        [&](const Entry& entry) {
            if (entry.isFolder() && onOtherFileSystem(entry.info, context))
                return true;
            const QString name = QFile::decodeName(entry.name);
            const Place inner = place.child(name, entry.isLink());
            children.append(scanNode(folder.get(), entry.name, QUrl::fromLocalFile(inner.path), inner,
                                     entry.infoRead ? &entry.info : nullptr, depth + 1, context));
            return true;
        },
        context.stop);
    if (error != 0) {
        ++context.unreadableCount;
        node.isReadable = false;
        return node;
    }
    sortBySizeDescending(children);
    for (const DiskNode& child : children) {
        node.size += child.size;
        node.fileCount += child.fileCount;
    }
    node.children = std::move(children);
    return node;
}

DiskNode scanNode(int parent, const char* nameInParent, const QUrl& url, const Place& place,
                  const struct stat* info, int depth, ScanContext& context)
{
    if (context.stop.stop_requested())
        return {};
    if (info && S_ISLNK(info->st_mode))
        return leaf(url, place, context);
    if (info && S_ISDIR(info->st_mode))
        return scanFolder(parent, nameInParent, url, place, depth, context);
    return fileNode(url, place, info ? FolderWalk::allocatedSize(*info) : 0, context);
}

} // namespace

std::expected<DiskScan, ScanError> scan(const QUrl& root, int maxDepth, const ProgressCallback& progress,
                                        std::stop_token stop)
{
    ScanContext context{.callback = progress, .maxDepth = maxDepth, .stop = stop};
    const Place place{standardizedPath(root), Place::resolvedOrSelf(standardizedPath(root))};
    const QByteArray native = QFile::encodeName(place.path);
    struct stat info {};
    const bool infoRead = ::fstatat(AT_FDCWD, native.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (infoRead)
        context.rootDevice = info.st_dev;
    DiskNode node = scanNode(AT_FDCWD, native.constData(), root, place, infoRead ? &info : nullptr, 0, context);
    if (stop.stop_requested())
        return std::unexpected(ScanError::cancelled);
    sortBySizeDescending(context.largestFiles);
    if (context.largestFiles.size() > largestFilesKept)
        context.largestFiles.resize(largestFilesKept);
    return DiskScan{std::move(node), std::move(context.largestFiles), context.unreadableCount};
}

void sortBySizeDescending(QList<DiskNode>& nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](const DiskNode& a, const DiskNode& b) { return a.size > b.size; });
}

} // namespace SpaceExplorerEngine
