#include "tools/disk/CleanupEngine.h"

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
        if (path.startsWith(folder + QLatin1Char('/')) && folder.size() > best.size())
            best = folder;
    }
    return best;
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Reaches the item from its anchor without following a link on the way, so a
// folder swapped for a link sends nothing of its target to the Trash.
int checkReachable(const QString& anchor, const QString& path)
{
    QByteArray name;
    const FolderWalk::Descriptor parent = TreeRemoval::openParentInside(anchor, path, &name);
    if (!parent.isOpen())
        return parent.error();
    struct stat info {};
    return ::fstatat(parent.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

} // namespace

CleanupRemovalResult remove(const QList<CleanupItem>& items, const CleanupCategory& category)
{
    CleanupRemovalResult result;
    for (const CleanupItem& item : items) {
        const QString path = QDir::cleanPath(item.url.toLocalFile());
        const QString name = QFileInfo(path).fileName();
        const QString anchor = anchorOf(path, category);
        QString reason;
        if (anchor.isEmpty()) {
            reason = systemReason(EINVAL);
        } else if (category.removal == CleanupCategory::Removal::permanent) {
            if (const int error = TreeRemoval::removeInside(anchor, path); error != 0)
                reason = systemReason(error);
            else
                result.deletedBytes += item.size;
        } else if (const int error = checkReachable(anchor, path); error != 0) {
            reason = systemReason(error);
        } else {
            QFile file(path);
            if (file.moveToTrash())
                result.trashedBytes += item.size;
            else
                reason = file.errorString();
        }
        if (!reason.isEmpty())
            result.failures.append(name + QStringLiteral(": ") + reason);
    }
    return result;
}

} // namespace CleanupEngine
