/*
 * Writes an image to a PNG named after its id and returns the path with a FileStamp read from it.
 * write() creates the file, encodes into the open descriptor, then confirms that the path still
 * leads to the same inode. Failures after creation go through remove().
 */
#include "screenshot/studio/SpillFile.h"

#include "screenshot/model/StudioTemporaryFiles.h"

#include <QFile>
#include <QImageWriter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SpillFile {

QString fileName(const QUuid& imageID)
{
    return StudioTemporaryFiles::spillPrefix + imageID.toString(QUuid::WithoutBraces).toUpper()
           + StudioTemporaryFiles::suffix;
}

std::expected<Written, QString> write(const QImage& image, const QString& folder, const QUuid& imageID,
                                      const std::atomic_bool& cancelled)
{
    if (image.isNull())
        return std::unexpected(QStringLiteral("no image"));
    const QString path = folder + QLatin1Char('/') + fileName(imageID);
    // A file already there under this name makes the open fail, and that path returns without
    // deleting it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return std::unexpected(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));

    QFile file;
    // QFile closes the descriptor once open() succeeds; until then it must be closed by hand.
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        remove(path);
        return std::unexpected(QStringLiteral("%1: cannot be opened").arg(path));
    }
    QImageWriter writer(&file, QByteArrayLiteral("png"));
    writer.setQuality(pngQuality);
    const bool written = writer.write(image) && file.flush();
    struct stat info {};
    // Taken from the descriptor before it closes, so the inode is that of the file just written,
    // whatever the path names by then.
    const bool stamped = written && ::fstat(fd, &info) == 0;
    file.close();
    // Cancelling does not interrupt the encoder; the flag is read here, after the write.
    if (!written || !stamped || cancelled) {
        remove(path);
        return std::unexpected(cancelled ? QStringLiteral("cancelled")
                                         : QStringLiteral("%1: %2").arg(path, writer.errorString()));
    }
    const auto stamp = FileStamp::of(path);
    if (!stamp || stamp->inode != info.st_ino) {
        remove(path);
        return std::unexpected(QStringLiteral("%1 changed while it was written").arg(path));
    }
    return Written{path, *stamp};
}

void remove(const QString& path) { ::unlink(QFile::encodeName(path).constData()); }

} // namespace SpillFile
