#pragma once

#include "framework/movie/MovieExportError.h"

#include <QString>

#include <expected>

// A movie being written beside its destination under a name of its own. It
// takes the destination's name only through commit(), which never replaces a
// file that is there; otherwise it is removed when it goes away.
class TemporaryMovieFile {
public:
    // Fails when something is at the destination already or the folder cannot take a new file.
    static std::expected<TemporaryMovieFile, MovieExportError> create(const QString& destination,
                                                                     const QString& extension);
    TemporaryMovieFile(TemporaryMovieFile&& other) noexcept;
    TemporaryMovieFile& operator=(TemporaryMovieFile&&) = delete;
    ~TemporaryMovieFile();

    const QString& path() const { return path_; }
    std::expected<void, MovieExportError> commit();

private:
    TemporaryMovieFile(QString path, QString destination);

    QString path_;
    QString destination_;
    bool owned_ = true;
};
