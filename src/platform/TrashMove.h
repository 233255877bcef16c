#pragma once

#include <QString>

// Moving an entry into the user's freedesktop Trash ($XDG_DATA_HOME/Trash) by
// renaming it from its open parent folder, so no link on the way is followed.
// The ".trashinfo" records the original path URL-escaped, as file managers
// read it back when they restore.
namespace TrashMove {

// Moves the entry `name` of the open folder `parent`, whose full path is
// `originalPath`. Returns 0 or an errno value; EXDEV when the Trash is on
// another file system than the entry.
int moveToTrashAt(int parent, const char* name, const QString& originalPath);

} // namespace TrashMove
