#include "platform/TrashMove.h"

#include "platform/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TrashMove {
namespace {

int makeFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST)
        return 0;
    return errno;
}

bool writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

int moveToTrashAt(int parent, const char* name, const QString& originalPath)
{
    const QString trash = UserFolders::dataHome(QDir::homePath()) + QStringLiteral("/Trash");
    for (const QString& folder : {QFileInfo(trash).path(), trash, trash + QStringLiteral("/files"),
                                  trash + QStringLiteral("/info")})
        if (const int error = makeFolder(folder); error != 0)
            return error;

    const QByteArray info = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(originalPath, "/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() + "\n";
    const QString fileName = QFileInfo(originalPath).fileName();
    // The info file is claimed first with an exclusive create: it reserves the name.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QString trashName = attempt == 1 ? fileName : fileName + QLatin1Char('.') + QString::number(attempt);
        const QString infoPath = trash + QStringLiteral("/info/") + trashName + QStringLiteral(".trashinfo");
        const QByteArray nativeInfo = QFile::encodeName(infoPath);
        const int fd = ::open(nativeInfo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        const bool written = writeAll(fd, info);
        ::close(fd);
        const QByteArray target = QFile::encodeName(trash + QStringLiteral("/files/") + trashName);
        struct stat taken {};
        int error = 0;
        if (!written)
            error = EIO;
        else if (::lstat(target.constData(), &taken) == 0)
            error = EEXIST;
        else if (::renameat2(parent, name, AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0)
            error = errno;
        // A file system without RENAME_NOREPLACE: the name was just seen free.
        if (error == EINVAL)
            error = ::renameat(parent, name, AT_FDCWD, target.constData()) == 0 ? 0 : errno;
        if (error == 0)
            return 0;
        ::unlink(nativeInfo.constData());
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

} // namespace TrashMove
