#pragma once

#include <QString>
#include <QStringList>

// Emptying the user's freedesktop Trash folders (the home one and those of
// mounted volumes, see TrashMove): the entries of each "files" and "info"
// folder and its "directorysizes" file go, the folders stay. Nothing is
// followed and no other file system is entered.
namespace TrashEmptying {

// What one attempt left: entries that could not be removed (a folder that cannot
// be listed counts one), and whether a failure was a permission failure.
struct Outcome {
    int failures = 0;
    bool permissionFailure = false;

    bool operator==(const Outcome&) const = default;
};

// The home Trash first, then the user's Trash folders on other mounted volumes.
QStringList trashFolders();

// One attempt on the Trash at `trash`; a Trash that does not exist is empty.
Outcome emptyTrashFolder(const QString& trash);

// Makes the Trash and its two folders writable where the user owns them, for a second try.
void openUpOwnFolders(const QString& trash);

bool isPermissionError(int error);

} // namespace TrashEmptying
