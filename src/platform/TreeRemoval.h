#pragma once

#include "platform/FolderWalk.h"

#include <QByteArray>
#include <QString>

// Deleting a file or folder tree through descriptors: nothing is followed, so a
// link met anywhere (also one swapped in for a folder after it was listed) is
// removed as a link and its target stays untouched. The walk never leaves the
// mount it started on; read-only folders the user owns are opened up first so
// they can be emptied.
namespace TreeRemoval {

// Removes the entry `name` of the open folder `parent`, a folder with everything
// in it. A folder on another mount than `parent` (a mount point) is left where it
// is. Everything removable is removed; returns 0, or the errno of the first
// failure (EBUSY for a mount point left in place).
int removeEntryAt(int parent, const char* name);

// Opens the folder that holds `path` by walking down from `anchor` (which may
// itself be a link the user set up) without following a link on the way. The
// last component goes to `lastName`. Errno EINVAL when `path` is not inside `anchor`.
FolderWalk::Descriptor openParentInside(const QString& anchor, const QString& path, QByteArray* lastName);

// removeEntryAt for `path`, reached from `anchor` as openParentInside does.
int removeInside(const QString& anchor, const QString& path);

} // namespace TreeRemoval
