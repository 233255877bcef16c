#pragma once

#include "imaging/BoundedImageLoader.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <expected>
#include <memory>

// Regular files only: the open never blocks on a FIFO and the type is checked on
// the opened descriptor, so a swap after a path check changes nothing.

// The whole file, at most maxBytes of it; stamp, when given, receives the
// stamp of the file as it was opened.
std::expected<QByteArray, ImageLoadError> readRegularFile(const QString& path, qint64 maxBytes,
                                                          FileStamp* stamp = nullptr);

// The regular file opened for reading, for a reader that reads it bit by bit
// rather than whole; the descriptor closes with the object.
std::expected<std::unique_ptr<QFile>, ImageLoadError> openRegularFileForReading(const QString& path);

// A read-only mapping of a regular file, released with the object.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // The mapped bytes, without a copy; valid while this object lives.
    QByteArray bytes() const;

private:
    friend std::expected<MappedFile, ImageLoadError> mapRegularFile(const QString& path, qint64 maxBytes);
    void release();

    void* address_ = nullptr;
    qsizetype size_ = 0;
};

std::expected<MappedFile, ImageLoadError> mapRegularFile(const QString& path, qint64 maxBytes);
