/*
 * Opens a path once, checks type and size on the descriptor it got, and hands the contents over as
 * a copy in memory, an open QFile or a read-only mapping. The three ways in share openRegularFile
 * and so its error codes. The descriptor closes on return unless a QFile has taken it over; a
 * mapping stays valid without it and is unmapped by its MappedFile.
 */
#include "imaging/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <limits>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <sys/mman.h>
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
    // Another owner closes it from now on.
    void release() { fd_ = -1; }

private:
    int fd_;
};

struct OpenedFile {
    std::unique_ptr<FileDescriptor> fd;
    qint64 size = 0;
    FileStamp stamp;
};

FileStamp stampOf(const struct stat& info)
{
    // The modification time becomes one count of nanoseconds: 2 s and 5 ns give 2,000,000,005.
    return {info.st_dev, info.st_ino, qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::expected<OpenedFile, ImageLoadError> openRegularFile(const QString& path, qint64 maxBytes)
{
    // O_NONBLOCK keeps a FIFO from holding the open until a writer comes.
    auto fd = std::make_unique<FileDescriptor>(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd->get() < 0)
        return std::unexpected(errno == ENOENT || errno == ENOTDIR ? ImageLoadError::notFound : ImageLoadError::unreadable);
    struct stat info {};
    if (::fstat(fd->get(), &info) != 0)
        return std::unexpected(ImageLoadError::unreadable);
    if (!S_ISREG(info.st_mode))
        return std::unexpected(ImageLoadError::notRegularFile);
    if (info.st_size > maxBytes)
        return std::unexpected(ImageLoadError::fileTooLarge);
    return OpenedFile{std::move(fd), qint64(info.st_size), stampOf(info)};
}

} // namespace

std::expected<std::unique_ptr<QFile>, ImageLoadError> openRegularFileForReading(const QString& path)
{
    auto opened = openRegularFile(path, std::numeric_limits<qint64>::max());
    if (!opened)
        return std::unexpected(opened.error());
    auto file = std::make_unique<QFile>();
    if (!file->open(opened->fd->get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return std::unexpected(ImageLoadError::unreadable);
    // Only once the QFile has taken the descriptor: after a failed open above, FileDescriptor
    // still owns and closes it. Without this release both would close the same number.
    opened->fd->release();
    return file;
}

std::optional<FileStamp> FileStamp::of(const QString& path)
{
    struct stat info {};
    // Follows symbolic links, as the open in openRegularFile does, so the result can be compared
    // with the stamp readRegularFile gives. The file type isn't checked here.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

std::expected<QByteArray, ImageLoadError> readRegularFile(const QString& path, qint64 maxBytes, FileStamp* stamp)
{
    auto file = openRegularFile(path, maxBytes);
    if (!file)
        return std::unexpected(file.error());
    if (stamp)
        *stamp = file->stamp;
    QByteArray data;
    data.resize(qsizetype(file->size));
    qsizetype filled = 0;
    // A file that grows while it is read is still held to the cap.
    for (;;) {
        if (filled == data.size()) {
            if (data.size() > maxBytes)
                return std::unexpected(ImageLoadError::fileTooLarge);
            // Room for one byte past the cap is what tells a file that just fits from one too
            // long. With maxBytes 100 and a 100-byte file the buffer grows to 101: a read of 0
            // ends the loop with 100 bytes, while a read of 1 fills it and the check above returns
            // fileTooLarge.
            data.resize(std::min<qsizetype>(data.size() + 65536, qsizetype(maxBytes) + 1));
        }
        const ssize_t got = ::read(file->fd->get(), data.data() + filled, size_t(data.size() - filled));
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
    // Drops the unused room at the end, which is also there when the file shrank after it was
    // opened.
    data.truncate(filled);
    return data;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : address_(std::exchange(other.address_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        release();
        address_ = std::exchange(other.address_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile()
{
    release();
}

void MappedFile::release()
{
    if (address_)
        ::munmap(address_, size_t(size_));
    address_ = nullptr;
    size_ = 0;
}

QByteArray MappedFile::bytes() const
{
    return address_ ? QByteArray::fromRawData(static_cast<const char*>(address_), size_) : QByteArray();
}

std::expected<MappedFile, ImageLoadError> mapRegularFile(const QString& path, qint64 maxBytes)
{
    auto file = openRegularFile(path, maxBytes);
    if (!file)
        return std::unexpected(file.error());
    MappedFile mapped;
    // mmap refuses a length of zero, so an empty file succeeds with no address, and bytes() then
    // gives an empty array.
    if (file->size == 0)
        return mapped;
    void* address = ::mmap(nullptr, size_t(file->size), PROT_READ, MAP_PRIVATE, file->fd->get(), 0);
    // MAP_FAILED is not null, so storing it would make release() unmap an address that was never
    // mapped.
    if (address == MAP_FAILED)
        return std::unexpected(ImageLoadError::unreadable);
    mapped.address_ = address;
    mapped.size_ = qsizetype(file->size);
    return mapped;
}
