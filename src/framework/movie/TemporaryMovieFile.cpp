#include "framework/movie/TemporaryMovieFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool somethingAt(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0; // a dangling link counts too
}

// Moves from to to unless to exists, in one step where the file system can.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name just as well.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

TemporaryMovieFile::TemporaryMovieFile(QString path, QString destination)
    : path_(std::move(path))
    , destination_(std::move(destination))
{
}

TemporaryMovieFile::TemporaryMovieFile(TemporaryMovieFile&& other) noexcept
    : path_(std::move(other.path_))
    , destination_(std::move(other.destination_))
    , owned_(std::exchange(other.owned_, false))
{
}

TemporaryMovieFile::~TemporaryMovieFile()
{
    if (owned_)
        ::unlink(QFile::encodeName(path_).constData());
}

std::expected<TemporaryMovieFile, MovieExportError> TemporaryMovieFile::create(const QString& destination,
                                                                               const QString& extension)
{
    if (somethingAt(QFile::encodeName(destination)))
        return std::unexpected(MovieExportError::fileExists(destination));
    const QString folder = QFileInfo(destination).absolutePath();
    // Hidden, so a half-written movie does not show up in the user's folder.
    const QString path = folder + QStringLiteral("/.brimora-export-")
                         + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + extension;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::unexpected(MovieExportError::ffmpeg(AVERROR(errno)));
    ::close(fd);
    return TemporaryMovieFile(path, destination);
}

std::expected<void, MovieExportError> TemporaryMovieFile::commit()
{
    const int error = renameNoReplace(QFile::encodeName(path_), QFile::encodeName(destination_));
    if (error == EEXIST)
        return std::unexpected(MovieExportError::fileExists(destination_));
    if (error != 0)
        return std::unexpected(MovieExportError::ffmpeg(AVERROR(error)));
    owned_ = false;
    return {};
}
