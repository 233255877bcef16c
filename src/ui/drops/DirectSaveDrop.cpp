/*
 * Handles a drop whose source writes the file itself after being told where.
 * promisedDroppableName() decides from the proposed name whether the promise is wanted;
 * receiveDirectSave() then offers a path in a new staging folder and acts on the source's answer.
 * A file URL is returned only once a file is in place.
 */
#include "ui/drops/DirectSaveDrop.h"

#include "framework/ContentType.h"
#include "platform/DragDirectSave.h"
#include "ui/drops/DropStaging.h"
#include "ui/drops/ImageVocabulary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>

namespace {

constexpr std::chrono::seconds promiseTimeout{12};

bool isDroppableName(const QString& name)
{
    // The name is all there is to judge by before the transfer, so one without an extension is
    // refused. Only the last extension counts, in lower case: "a.b.PNG" is tested as "png".
    const QString extension = QFileInfo(name).suffix().toLower();
    if (extension.isEmpty())
        return false;
    if (knownImageExtensions().contains(extension))
        return true;
    const std::optional<ContentType> type = contentTypeForExtension(QUrl::fromLocalFile(QDir::rootPath() + name));
    return type && conformsToDroppableType(*type);
}

// Created here, never over a file the source may have left.
bool writeNewFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // A short write or a failed flush counts as failure, so a partly written file is not reported
    // as received.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(data) == data.size() && file.flush();
}

} // namespace

std::optional<QString> promisedDroppableName(const QMimeData& mime)
{
    if (!mime.hasFormat(QLatin1String(DragDirectSave::format)))
        return std::nullopt;
    const std::optional<QString> name = DragDirectSave::proposedName();
    if (!name || !isDroppableName(*name))
        return std::nullopt;
    return name;
}

std::optional<QUrl> receiveDirectSave(const QString& promisedName, const QMimeData& mime, quint32 dropWindow)
{
    const std::optional<QString> folder = makeDropStagingFolder();
    if (!folder)
        return std::nullopt;
    const QFileInfo promised(promisedName);
    // The name is rebuilt rather than used as proposed: "a.b.PNG" is passed on as base "a.b" and
    // extension "png".
    const QString path = QDir(*folder).filePath(safeImageFileName(promised.completeBaseName(), std::nullopt,
                                                                  promised.suffix().toLower()));
    bool written = false;
    switch (DragDirectSave::save(path, dropWindow, promiseTimeout)) {
    case DragDirectSave::Answer::saved:
        // The source's word is not enough; a regular file must exist at the path.
        written = QFileInfo(path).isFile();
        break;
    case DragDirectSave::Answer::fallback:
        // Empty data creates no file, so the folder can still be removed below.
        if (const QByteArray data = mime.data(QStringLiteral("application/octet-stream")); !data.isEmpty())
            written = writeNewFile(path, data);
        break;
    case DragDirectSave::Answer::failed:
        break;
    }
    if (written)
        return QUrl::fromLocalFile(path);
    // Only an empty folder goes: a file the source wrote after all is left.
    QDir().rmdir(*folder);
    return std::nullopt;
}
