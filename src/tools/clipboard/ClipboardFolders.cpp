#include "tools/clipboard/ClipboardFolders.h"

#include "framework/ApplicationDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ClipboardFolders {
namespace {
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }
} // namespace

QString clipboardFolder() { return applicationDataFolder() + QStringLiteral("/Clipboard"); }
QString historyFile(const QString& folder) { return folder + QStringLiteral("/history.json"); }
QString blobsFolder(const QString& folder) { return folder + QStringLiteral("/blobs"); }

std::expected<void, QString> ensurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (errno != ENOENT)
            return std::unexpected(systemError());
        // Parents missing: make them, then this folder, still 0700 from its start.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return std::unexpected(QStringLiteral("Could not create ") + QFileInfo(path).absolutePath());
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return std::unexpected(systemError());
    }
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::unexpected(QStringLiteral("Not a folder: ") + path);
    if ((info.st_mode & 0777) != 0700 && info.st_uid == ::getuid())
        ::chmod(native.constData(), 0700);
    return {};
}

std::expected<void, QString> writePrivateFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = target + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            return std::unexpected(systemError());
    }
    if (fd < 0)
        return std::unexpected(systemError());
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    const QString error = ok ? QString() : systemError();
    ::close(fd);
    if (!ok || ::rename(temporary.constData(), target.constData()) != 0) {
        const QString message = ok ? systemError() : error;
        ::unlink(temporary.constData());
        return std::unexpected(message.isEmpty() ? QStringLiteral("Could not write ") + path : message);
    }
    return {};
}

} // namespace ClipboardFolders
