#pragma once

#include <QList>
#include <QUrl>

class QMimeData;

// Files as the clipboard takes them from the shelf: a URI list and a file
// managers' copy, in order, and their paths as plain text, one a line.
QMimeData* makeShelfFilesMimeData(const QList<QUrl>& files);
// Puts them on the clipboard (CLIPBOARD, not the selection).
void copyFilesToClipboard(const QList<QUrl>& files);
