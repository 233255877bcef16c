#include "imaging/MetadataStripping.h"
#include "imaging/RegularFile.h"

#include <QSaveFile>

void stripEmbeddedMetadataInPlace(const QString& path, const QString& fileExtension)
{
    const QString extension = fileExtension.toLower();
    if (extension != QLatin1String("png") && extension != QLatin1String("jpg") && extension != QLatin1String("jpeg"))
        return;
    const auto mapped = mapRegularFile(path, ImageLoadLimits{}.maxFileBytes);
    if (!mapped)
        return;
    const QByteArray original = mapped->bytes();
    const QByteArray stripped = stripEmbeddedMetadata(original, extension);
    if (stripped.size() == original.size() && stripped == original)
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(stripped) != stripped.size())
        return;
    file.commit();
}
