#pragma once

#include <QString>
#include <QStringList>

// Moving an entry into the user's freedesktop Trash by renaming it from its open
// parent folder, so no link on the way is followed. An entry on the home
// Trash's file system goes to the home Trash ($XDG_DATA_HOME/Trash); one on
// another file system goes to that volume's own "<top>/.Trash-<uid>". The
// ".trashinfo" records the original path URL-escaped (relative to the volume's
// top in a volume Trash), as file managers read it back when they restore.
namespace TrashMove {

// The home Trash: the validated $XDG_DATA_HOME, else ~/.local/share, plus "/Trash".
QString homeTrash();

// The user's Trash folders of the mounted volumes other than the home one that
// exist now: "<top>/.Trash-<uid>" and "<top>/.Trash/<uid>".
QStringList volumeTrashes();

// Moves the entry `name` of the open folder `parent`, whose full path is
// `originalPath`. Returns 0 or an errno value.
int moveToTrashAt(int parent, const char* name, const QString& originalPath);

} // namespace TrashMove
