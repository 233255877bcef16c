#pragma once

#include <QString>

// Emptying the user's freedesktop home Trash: the entries of its "files" and
// "info" folders and its "directorysizes" file go, the folders stay. Nothing
// is followed and no other file system is entered. The trashes of other file
// systems are left alone.
namespace TrashEmptying {

// What one attempt left: entries that could not be removed (a folder that cannot
// be listed counts one), and whether a failure was a permission failure.
struct Outcome {
    int failures = 0;
    bool permissionFailure = false;

    bool operator==(const Outcome&) const = default;
};

// $XDG_DATA_HOME/Trash, else ~/.local/share/Trash.
QString trashFolder();

// One attempt on the Trash at `trash`; a Trash that does not exist is empty.
Outcome emptyTrashFolder(const QString& trash);

// Makes the Trash and its two folders writable where the user owns them, for a second try.
void openUpOwnFolders(const QString& trash);

bool isPermissionError(int error);

} // namespace TrashEmptying
