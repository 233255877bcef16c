/*
 * Names the clipboard's paths and creates its folder and files with access for the owner only.
 * Failures come back as text for the caller to log or pass on.
 */
#include "tools/clipboard/ClipboardFolders.h"

#include "framework/ApplicationDataFolder.h"
#include "platform/AtomicFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ClipboardFolders {
namespace {
// Reads errno, so it must be called before another system call can change it.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }
} // namespace

QString clipboardFolder() { return applicationDataFolder() + QStringLiteral("/Clipboard"); }
QString historyFile(const QString& folder) { return folder + QStringLiteral("/history.json"); }
QString blobsFolder(const QString& folder) { return folder + QStringLiteral("/blobs"); }

std::expected<void, QString> ensurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    // The mode is given at creation, so the folder is never open to others, even briefly. One that
    // already exists goes on to the checks below.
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
    // lstat() does not follow links, so a symbolic link is refused even when it points to a
    // folder.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::unexpected(QStringLiteral("Not a folder: ") + path);
    // Only the permission bits are compared: an own folder with 0755 is set to 0700.
    if ((info.st_mode & 0777) != 0700 && info.st_uid == ::getuid())
        ::chmod(native.constData(), 0700);
    return {};
}

std::expected<void, QString> writePrivateFile(const QString& path, const QByteArray& bytes)
{
    if (const auto written = writeFileAtomically(path, bytes, {.ownerOnly = true}); !written)
        return std::unexpected(written.error().reason());
    return {};
}

} // namespace ClipboardFolders
