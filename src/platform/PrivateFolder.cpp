/*
 * Finds or makes a folder whose mode shuts out group and others, and clears leftover files out of
 * a given folder. path() tries its candidates in order and judges them afresh on each call; the
 * session's folder is just inspected, while the others go through ensurePrivateDirectory(), which
 * may create them or tighten their mode.
 */
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

std::expected<QString, QString> ensurePrivateDirectory(const QString& dir, bool create)
{
    const QByteArray native = QFile::encodeName(dir);
    struct stat st {};
    // lstat looks at the name itself, so a link to a folder fails the S_ISDIR test below.
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT || !create)
            return std::unexpected(QStringLiteral("%1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
        // EEXIST means the name appeared since the first lstat; the second one then examines
        // whatever is there.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return std::unexpected(QStringLiteral("%1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
        if (::lstat(native.constData(), &st) != 0)
            return std::unexpected(QStringLiteral("%1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!S_ISDIR(st.st_mode))
        return std::unexpected(QStringLiteral("%1 is not a folder").arg(dir));
    if (st.st_uid != ::getuid())
        return std::unexpected(QStringLiteral("%1 belongs to another user").arg(dir));
    // Mode 0755 leaves 055 after the mask and is changed to 0700. This follows the owner test, so
    // a folder found to be another user's is left unchanged.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return std::unexpected(QStringLiteral("%1 cannot be made private").arg(dir));
    return dir;
}

std::expected<QString, QString> path()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith(QLatin1Char('/'))) {
        // The runtime folder is the session's; never chmod it, only accept it as it is.
        const QByteArray native = QFile::encodeName(runtime);
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
            && (st.st_mode & 077) == 0)
            return runtime;
    }
    auto shared = ensurePrivateDirectory(QStringLiteral("/tmp/brimora-%1").arg(::getuid()), true);
    if (shared)
        return shared;
    // Anyone can take a name in /tmp first; a folder in our own home nobody else can.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // ensurePrivateDirectory() creates a single level, so the parent has to exist before the
    // runtime folder is made.
    if (cache.isEmpty() || !QDir().mkpath(cache + QStringLiteral("/Brimora")))
        return shared;
    auto own = ensurePrivateDirectory(cache + QStringLiteral("/Brimora/runtime"), true);
    if (!own)
        return std::unexpected(shared.error() + QStringLiteral("; ") + own.error());
    return own;
}

void removeLeftoverFiles(const QString& folder, const QStringList& prefixes, const QString& suffix)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // On success the stream owns fd and closedir closes it; on failure fd is still ours to close.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    // Names are gathered first, so no entry is removed while readdir is still walking the folder.
    QList<QByteArray> doomed;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.endsWith(suffix)
            || std::none_of(prefixes.begin(), prefixes.end(), [&](const QString& p) { return name.startsWith(p); }))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode))
            doomed.append(QByteArray(entry->d_name));
    }
    // unlinkat never follows a link: the link itself is what goes.
    for (const QByteArray& name : doomed)
        ::unlinkat(::dirfd(dir), name.constData(), 0);
    ::closedir(dir);
}

} // namespace PrivateFolder
