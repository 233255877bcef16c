/*
 * Looks up the volume holding a local URL; an invalid, unready or zero-sized one gives nullopt,
 * and an unnamed one goes by its root path.
 */
#include "tools/disk/CleanupRecords.h"

#include <QStorageInfo>

std::optional<VolumeSpace> VolumeSpace::read(const QUrl& url)
{
    const QStorageInfo storage(url.toLocalFile());
    if (!storage.isValid() || !storage.isReady() || storage.bytesTotal() <= 0)
        return std::nullopt;
    const QString label = storage.name();
    return VolumeSpace{label.isEmpty() ? storage.rootPath() : label, storage.bytesTotal(),
                       qMax<qint64>(0, storage.bytesAvailable())};
}
