#include "support/updates/UpdateChecker.h"

#include <QCryptographicHash>
#include <QFile>

bool UpdateChecker::verifyInstaller(const QString& path, const QString& expectedSHA256,
                                    std::optional<qint64> expectedSize)
{
    const QString expected = expectedSHA256.trimmed().toLower();
    if (expected.size() != 64)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (expectedSize && (*expectedSize < 1 || file.size() != *expectedSize))
        return false;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QByteArray chunk(digestChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(chunk.data(), chunk.size());
        if (read < 0)
            return false;
        if (read == 0)
            break;
        digest.addData(QByteArrayView(chunk.constData(), read));
    }
    return QString::fromLatin1(digest.result().toHex()) == expected;
}
