/*
 * Edits a tree of nodes by value: removing or replacing a target gives a new tree and leaves the
 * old one as it was. Both descend only where the target's path can lie, then adjust sizes and file
 * counts on the way back up. The target is passed twice: as a URL, which identifies the node, and
 * as a path, which guides the descent and must be in the standardized form used here.
 */
#include "tools/disk/DiskNode.h"

#include "tools/disk/SpaceExplorerEngine.h"

#include <QDir>

#include <algorithm>

namespace {

DiskNode withChildren(const DiskNode& node, QList<DiskNode> children, qint64 size, qint64 fileCount)
{
    DiskNode changed = node;
    changed.children = std::move(children);
    changed.size = size;
    changed.fileCount = fileCount;
    return changed;
}

} // namespace

QString standardizedPath(const QUrl& url)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString folderPrefix(const QString& standardizedPath)
{
    // The root folder already ends in a slash; adding another would give // and match nothing.
    return standardizedPath.endsWith(QLatin1Char('/')) ? standardizedPath : standardizedPath + QLatin1Char('/');
}

DiskNode DiskNode::removing(const QUrl& target, const QString& path) const
{
    // A node cannot take itself out; its parent does so in the loop below.
    if (url == target)
        return *this;
    for (qsizetype i = 0; i < children.size(); ++i) {
        const DiskNode& child = children[i];
        if (child.url != target)
            continue;
        QList<DiskNode> rest = children;
        rest.removeAt(i);
        // Kept at zero or above, even if the child's recorded size exceeds its parent's.
        return withChildren(*this, std::move(rest), std::max<qint64>(size - child.size, 0),
                            std::max<qint64>(fileCount - child.fileCount, 0));
    }
    if (!path.startsWith(folderPrefix(standardizedPath(url))))
        return *this;
    QList<DiskNode> next;
    next.reserve(children.size());
    qint64 sizeDelta = 0;
    qint64 countDelta = 0;
    bool changed = false;
    for (const DiskNode& child : children) {
        DiskNode edited = child.removing(target, path);
        if (edited != child) {
            changed = true;
            // Only the change passes upward: a folder of 100 bytes whose child shrinks from 40 to
            // 10 becomes 70.
            sizeDelta += child.size - edited.size;
            countDelta += child.fileCount - edited.fileCount;
        }
        next.append(std::move(edited));
    }
    if (!changed)
        return *this;
    // A child that shrank may now belong behind its siblings.
    SpaceExplorerEngine::sortBySizeDescending(next);
    return withChildren(*this, std::move(next), std::max<qint64>(size - sizeDelta, 0),
                        std::max<qint64>(fileCount - countDelta, 0));
}

DiskNode DiskNode::replacing(const QUrl& target, const QString& path, const DiskNode& fresh) const
{
    if (url == target)
        return fresh;
    const QString own = standardizedPath(url);
    if (path != own && !path.startsWith(folderPrefix(own)))
        return *this;
    QList<DiskNode> next;
    next.reserve(children.size());
    qint64 sizeSum = 0;
    qint64 countSum = 0;
    for (const DiskNode& child : children) {
        next.append(child.replacing(target, path, fresh));
        sizeSum += next.last().size;
        countSum += next.last().fileCount;
    }
    SpaceExplorerEngine::sortBySizeDescending(next);
    // A node with no listed children has nothing to add up, so it keeps its own totals. Otherwise
    // the totals become the sum of the children: sizes 5 and 3, with the 3 replaced by 7, give 12.
    if (next.isEmpty())
        return withChildren(*this, std::move(next), size, fileCount);
    return withChildren(*this, std::move(next), sizeSum, countSum);
}

size_t qHash(const DiskNode& node, size_t seed)
{
    return qHashMulti(seed, node.url, node.name, node.isDirectory, node.isReadable, node.size, node.fileCount,
                      node.children, node.canTrash);
}

size_t qHash(const ScanProgress& progress, size_t seed)
{
    return qHashMulti(seed, progress.files, progress.bytes);
}

size_t qHash(const DiskScan& scan, size_t seed)
{
    return qHashMulti(seed, scan.root, scan.largestFiles, scan.unreadableCount);
}
