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
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (path.isEmpty() || !QFileInfo::exists(path) || seen.contains(path))
            continue;
        seen.insert(path);
        result.append(QUrl::fromLocalFile(path));
    }
    return result;
}
