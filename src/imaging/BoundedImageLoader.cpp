#include "imaging/BoundedImageLoader.h"

#include "imaging/HeifImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor on every path out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::expected<QByteArray, ImageLoadError> readRegularFile(const QString& path, qint64 maxBytes)
{
    // O_NONBLOCK keeps a FIFO from holding the open until a writer comes.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return std::unexpected(errno == ENOENT || errno == ENOTDIR ? ImageLoadError::notFound : ImageLoadError::unreadable);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return std::unexpected(ImageLoadError::unreadable);
    if (!S_ISREG(info.st_mode))
        return std::unexpected(ImageLoadError::notRegularFile);
    if (info.st_size > maxBytes)
        return std::unexpected(ImageLoadError::fileTooLarge);

    QByteArray data;
    data.resize(qsizetype(info.st_size));
    qsizetype filled = 0;
    // A file that grows while it is read is still held to the cap.
    for (;;) {
        if (filled == data.size()) {
            if (data.size() > maxBytes)
                return std::unexpected(ImageLoadError::fileTooLarge);
            data.resize(std::min<qsizetype>(data.size() + 65536, qsizetype(maxBytes) + 1));
        }
        const ssize_t got = ::read(fd.get(), data.data() + filled, size_t(data.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(ImageLoadError::unreadable);
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        return std::unexpected(ImageLoadError::fileTooLarge);
    data.truncate(filled);
    return data;
}

QString toString(ImageLoadError error)
{
    switch (error) {
    case ImageLoadError::notFound:
        return QStringLiteral("notFound");
    case ImageLoadError::notRegularFile:
        return QStringLiteral("notRegularFile");
    case ImageLoadError::fileTooLarge:
        return QStringLiteral("fileTooLarge");
    case ImageLoadError::unreadable:
        return QStringLiteral("unreadable");
    case ImageLoadError::notAnImage:
        return QStringLiteral("notAnImage");
    case ImageLoadError::tooManyPixels:
        return QStringLiteral("tooManyPixels");
    }
    return {};
}

std::expected<QImage, ImageLoadError> decodeBoundedImage(const QByteArray& data, const ImageLoadLimits& limits)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > limits.maxPixels)
        return std::unexpected(ImageLoadError::tooManyPixels);
    const int longest = size.isValid() ? std::max(size.width(), size.height()) : 0;
    if (limits.maxLongestSide > 0 && longest > limits.maxLongestSide) {
        const double scale = double(limits.maxLongestSide) / longest;
        // In the stored orientation: the reader turns the image after scaling it.
        reader.setScaledSize(QSize(std::max(1, int(std::lround(size.width() * scale))),
                                   std::max(1, int(std::lround(size.height() * scale)))));
    }
    // Qt's own limit is in MiB; ours is the pixel cap at 8 bytes a pixel, the widest format a decoder picks.
    reader.setAllocationLimit(int(std::min<qint64>(limits.maxPixels * 8 / (1024 * 1024) + 1, 1 << 30)));
    QImage image = reader.read();
    if (image.isNull() && looksLikeHeif(data.first(std::min<qsizetype>(data.size(), 16)))) {
        auto heif = decodeHeif(data, limits.maxPixels);
        if (!heif)
            return heif;
        image = std::move(*heif);
    }
    if (image.isNull())
        return std::unexpected(ImageLoadError::notAnImage);
    if (qint64(image.width()) * image.height() > limits.maxPixels)
        return std::unexpected(ImageLoadError::tooManyPixels);
    if (limits.maxLongestSide > 0 && std::max(image.width(), image.height()) > limits.maxLongestSide)
        image = image.scaled(limits.maxLongestSide, limits.maxLongestSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    return image;
}

std::expected<QImage, ImageLoadError> loadBoundedImage(const QString& path, const ImageLoadLimits& limits)
{
    const auto data = readRegularFile(path, limits.maxFileBytes);
    if (!data)
        return std::unexpected(data.error());
    return decodeBoundedImage(*data, limits);
}
