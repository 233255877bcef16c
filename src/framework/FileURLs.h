#pragma once

#include "framework/ContentType.h"

#include <QList>
#include <QUrl>

// The file URLs of a list that name an existing file or folder, with their paths
// cleaned ("a/./b/../c" → "a/c"), each path once, in the given order.
QList<QUrl> existingFileURLs(const QList<QUrl>& urls);

// A file handed on to the tools: its cleaned URL and its content type (none
// when it has none to tell), worked out once.
struct TypedFile {
    QUrl url;
    std::optional<ContentType> type;

    friend bool operator==(const TypedFile&, const TypedFile&) = default;
};
// existingFileURLs(urls), each with its content type.
QList<TypedFile> existingTypedFiles(const QList<QUrl>& urls);
QList<QUrl> fileURLs(const QList<TypedFile>& files);
