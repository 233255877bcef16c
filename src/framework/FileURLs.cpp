/*
 * Reduces a URL list to the local paths that exist. The typed variant runs through the same
 * filter, so both keep the same entries in the same order.
 */
#include "framework/FileURLs.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

QList<QUrl> existingFileURLs(const QList<QUrl>& urls)
{
    QList<QUrl> result;
    QSet<QString> seen;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        // Cleaned before the checks, so "/a/b" and "/a/./b" count as one path and the first one
        // wins.
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (path.isEmpty() || !QFileInfo::exists(path) || seen.contains(path))
            continue;
        seen.insert(path);
        result.append(QUrl::fromLocalFile(path));
    }
    return result;
}

QList<TypedFile> existingTypedFiles(const QList<QUrl>& urls)
{
    QList<TypedFile> result;
    for (const QUrl& url : existingFileURLs(urls))
        result.append({url, contentType(url)});
    return result;
}

QList<QUrl> fileURLs(const QList<TypedFile>& files)
{
    QList<QUrl> urls;
    urls.reserve(files.size());
    for (const TypedFile& file : files)
        urls.append(file.url);
    return urls;
}
