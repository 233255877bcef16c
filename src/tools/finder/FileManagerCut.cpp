/*
 * Decides from clipboard contents whether the files on it were cut rather than copied, and which
 * files they are. cutFiles works on bytes already read by its caller, while firstTargets and
 * needsGnomeList deal in target names alone. Where both are offered, the KDE mark settles the
 * matter and the GNOME list is not looked at.
 */
#include "tools/finder/FileManagerCut.h"

#include "tools/clipboard/ClipboardMimeData.h"

namespace FileManagerCut {

QStringList firstTargets() { return {kdeCutSelection, ClipboardMimeTypes::uriList}; }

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

std::optional<QList<QUrl>> cutFiles(const QStringList& targets, const std::optional<QByteArray>& kdeMark,
                                    const std::optional<QByteArray>& gnomeList,
                                    const std::optional<QByteArray>& uriList)
{
    QList<QUrl> files;
    if (targets.contains(kdeCutSelection)) {
        QByteArray mark = kdeMark.value_or(QByteArray());
        // Trailing NULs go first because trimmed() strips whitespace only: "1\n\0" becomes "1\n",
        // then "1".
        while (mark.endsWith('\0'))
            mark.chop(1);
        if (mark.trimmed() != "1")
            return std::nullopt;
        if (uriList)
            files = fileURLsOfURIList(*uriList);
    } else if (targets.contains(ClipboardMimeTypes::gnomeCopiedFiles)) {
        if (!gnomeList)
            return std::nullopt;
        const QByteArray action = gnomeList->left(gnomeList->indexOf('\n')).trimmed();
        if (action != "cut")
            return std::nullopt;
        files = filesOfGnomeList(*gnomeList);
        // The first line has already settled that this is a cut; the URI list only supplies the
        // files.
        if (files.isEmpty() && uriList)
            files = fileURLsOfURIList(*uriList);
    } else {
        return std::nullopt;
    }
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

} // namespace FileManagerCut
