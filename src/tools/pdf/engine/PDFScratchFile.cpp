/*
 * Reserves a uniquely named empty file in the private folder and ties its life to a move-only
 * holder. create() closes the descriptor at once, so later writers open the file through path().
 * An empty path_ marks a holder that owns nothing, the state a move or remove() leaves behind.
 */
#include "tools/pdf/engine/PDFScratchFile.h"

#include "platform/PrivateFolder.h"

#include <QFile>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

std::optional<PDFScratchFile> PDFScratchFile::create(const QString& prefix, const QString& extension)
{
    const auto folder = PrivateFolder::path();
    if (!folder)
        return std::nullopt;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QString path = *folder + QLatin1Char('/') + prefix + QLatin1Char('-')
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + extension;
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return PDFScratchFile(path);
        }
        // Only a name already taken is worth a new UUID; another error would likely recur.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

PDFScratchFile::PDFScratchFile(PDFScratchFile&& other) noexcept : path_(std::exchange(other.path_, QString())) {}

PDFScratchFile& PDFScratchFile::operator=(PDFScratchFile&& other) noexcept
{
    if (this != &other) {
        // Unlinked before its path is overwritten, or the old file would stay behind.
        remove();
        path_ = std::exchange(other.path_, QString());
    }
    return *this;
}

PDFScratchFile::~PDFScratchFile() { remove(); }

void PDFScratchFile::remove()
{
    if (!path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
    path_.clear();
}
