/*
 * Decides from a clipboard's offered types and the data read so far whether its files are cut, and
 * which files they are. The KDE mark outranks the GNOME list, in the decision and as the source of
 * the files.
 */
#include "tools/filemanager/FileManagerCut.h"

#include "tools/clipboard/ClipboardMimeData.h"

namespace FileManagerCut {

bool needsGnomeList(const QStringList& targets)
{
    return !targets.contains(kdeCutSelection) && targets.contains(ClipboardMimeTypes::gnomeCopiedFiles);
}

namespace {

// "cut" or "copy" on the first line, then one URI a line.
QList<QUrl> filesOfGnomeList(const QByteArray& list)
{
    const qsizetype firstBreak = list.indexOf('\n');
    return firstBreak < 0 ? QList<QUrl>{} : fileURLsOfURIList(list.mid(firstBreak + 1));
}

} // namespace

bool marksCut(const QStringList& targets, const std::optional<QByteArray>& kdeMark,
              const std::optional<QByteArray>& gnomeList)
{
    // An offered KDE mark settles it alone: "0" or missing data means no cut, whatever the GNOME
    // list says.
    if (targets.contains(kdeCutSelection))
        return withoutTrailingNuls(kdeMark.value_or(QByteArray())).trimmed() == "1";
    if (targets.contains(ClipboardMimeTypes::gnomeCopiedFiles))
        return gnomeList && gnomeList->left(gnomeList->indexOf('\n')).trimmed() == "cut";
    return false;
}

std::optional<QList<QUrl>> cutFiles(const QStringList& targets, const std::optional<QByteArray>& kdeMark,
                                    const std::optional<QByteArray>& gnomeList,
                                    const std::optional<QByteArray>& uriList)
{
    if (!marksCut(targets, kdeMark, gnomeList))
        return std::nullopt;
    QList<QUrl> files;
    // Safe to dereference: without the KDE type, marksCut is true only when the list is there.
    if (!targets.contains(kdeCutSelection))
        files = filesOfGnomeList(*gnomeList);
    if (files.isEmpty() && uriList)
        files = fileURLsOfURIList(*uriList);
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

} // namespace FileManagerCut
