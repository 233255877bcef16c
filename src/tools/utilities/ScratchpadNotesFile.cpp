#include "tools/utilities/ScratchpadNotesFile.h"

#include "platform/AtomicFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace ScratchpadNotesFile {

ReadResult read(const QString& path, const QDateTime& now)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        const bool complete = file.error() == QFileDevice::NoError;
        file.close();
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(bytes);
        if (complete && !decoder.hasError())
            return {std::move(text), true};
    }
    // Keep what we cannot read out of the way of the next save.
    const QString aside = path + QStringLiteral(".unreadable-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return {QString(), QFile::rename(path, aside)};
}

bool write(const QString& path, const QString& text)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return writeFileAtomically(path, text.toUtf8()).has_value();
}

} // namespace ScratchpadNotesFile
