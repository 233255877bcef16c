/*
 * Removes chosen items one by one, each inside the catalogue folder it was found in. The deepest
 * place holding an item is looked up as its anchor, then the item is deleted or moved to the Trash
 * by way of that anchor. An item that fails is logged and reported while the rest go on, and the
 * byte totals grow only after a success.
 */
#include "tools/disk/CleanupEngine.h"

#include "platform/Logging.h"
#include "platform/TrashMove.h"
#include "platform/TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace CleanupEngine {
namespace {

// The category folder or project root the item was found in: the deepest one
// that holds it.
QString anchorOf(const QString& path, const CleanupCategory& category)
{
    QList<QUrl> places = category.folders;
    if (const auto* projects = std::get_if<CleanupCategory::StaleProjects>(&category.source))
        places += projects->roots;
    QString best;
    for (const QUrl& place : places) {
        const QString folder = QDir::cleanPath(place.toLocalFile());
        // The slash keeps /cache2 out of /cache and also keeps a place from being its own anchor.
        // The longer match wins: with roots /a and /a/b, the item /a/b/target is anchored at /a/b.
        // The caller must pass a cleaned path, as the places are cleaned too.
        if (path.startsWith(folder + QLatin1Char('/')) && folder.size() > best.size())
            best = folder;
    }
    return best;
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

// Reaches the item from its anchor without following a link on the way, so a
// folder swapped for a link sends nothing of its target to the Trash.
QString moveToTrash(const QString& anchor, const QString& path)
{
    QByteArray name;
    const FolderWalk::Descriptor parent = TreeRemoval::openParentInside(anchor, path, &name);
    if (!parent.isOpen())
        return systemReason(parent.error());
    const int error = TrashMove::moveToTrashAt(parent.get(), name.constData(), path);
    return error == 0 ? QString() : systemReason(error);
}

CleanupRemovalResult remove(const QList<CleanupItem>& items, const CleanupCategory& category)
{
    CleanupRemovalResult result;
    for (const CleanupItem& item : items) {
        const QString path = QDir::cleanPath(item.url.toLocalFile());
        const QString name = QFileInfo(path).fileName();
        const QString anchor = anchorOf(path, category);
        QString reason;
        if (anchor.isEmpty()) {
            // An item under none of the category's places is refused before any removal is tried.
            reason = systemReason(EINVAL);
        } else if (category.removal == CleanupCategory::Removal::permanent) {
            if (const int error = TreeRemoval::removeInside(anchor, path); error != 0)
                reason = systemReason(error);
            else
                result.deletedBytes += item.size;
        } else {
            reason = moveToTrash(anchor, path);
            if (reason.isEmpty())
                result.trashedBytes += item.size;
        }
        // An empty reason means success in both branches.
        if (!reason.isEmpty()) {
            qCWarning(lcDisk, "%s not removed: %s", qPrintable(path), qPrintable(reason));
            result.failures.append(name + QStringLiteral(": ") + reason);
        }
    }
    // A failed item adds exactly one failure text, so the difference is the number removed.
    qCDebug(lcDisk, "Clean-up removed %lld items (%lld bytes to the Trash, %lld deleted), %lld failed",
            static_cast<long long>(items.size() - result.failures.size()), static_cast<long long>(result.trashedBytes),
            static_cast<long long>(result.deletedBytes), static_cast<long long>(result.failures.size()));
    return result;
}

} // namespace CleanupEngine
