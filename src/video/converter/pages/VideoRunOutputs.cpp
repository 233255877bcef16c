#include "video/converter/pages/VideoRunOutputs.h"

#include "framework/ByteCountFormatter.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"

#include <QFileInfo>

namespace {

const QString kJoin = QStringLiteral(" · ");

} // namespace

void VideoRunOutputs::record(const Artifact& artifact)
{
    if (!artifact.url || !artifact.url->isLocalFile())
        return;
    const File file{*artifact.url, QFileInfo(artifact.url->toLocalFile()).size(), artifact.note};
    QMutexLocker locker(&lock_);
    files_.append(file);
}

QList<VideoRunOutputs::File> VideoRunOutputs::files() const
{
    QMutexLocker locker(&lock_);
    return files_;
}

std::optional<QString> VideoRunOutputs::line(const QList<File>& files, const LocalizationCenter& l10n,
                                             const std::optional<QString>& saidElsewhere)
{
    if (files.isEmpty())
        return std::nullopt;
    if (files.size() > 1) {
        qint64 total = 0;
        for (const File& file : files)
            total += file.bytes;
        return countText(l10n, QStringLiteral("%n file(s) ready"), files.size()) + kJoin
               + sharedByteCountFormatter().string(total);
    }
    const File& file = files.first();
    const QString size = sharedByteCountFormatter().string(file.bytes);
    QStringList parts{QFileInfo(file.url.toLocalFile()).fileName(), size};
    if (file.note) {
        // The outputs' notes mostly begin with the same size text.
        for (const QString& part : file.note->split(kJoin, Qt::SkipEmptyParts))
            if (part != size && part != saidElsewhere)
                parts.append(part);
    }
    return parts.join(kJoin);
}

QList<QUrl> VideoRunOutputs::urls(const QList<File>& files)
{
    QList<QUrl> urls;
    for (const File& file : files)
        urls.append(file.url);
    return urls;
}
