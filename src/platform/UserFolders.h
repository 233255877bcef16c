#pragma once

#include <QString>

// The XDG places of one home folder, read from the environment and from
// "user-dirs.dirs". A configured place is taken only when it is safe to treat as
// the user's own: absolute, not "/", not a system folder, not the home folder
// and not above it (links resolved too); otherwise the default applies.
namespace UserFolders {

bool isUsableLocation(const QString& candidate, const QString& home);

// $XDG_CACHE_HOME, else home/.cache.
QString cacheHome(const QString& home);
// $XDG_DATA_HOME, else home/.local/share.
QString dataHome(const QString& home);
// XDG_<key>_DIR ("DOCUMENTS", "DESKTOP", "DOWNLOAD" …) from the environment,
// else from user-dirs.dirs, else home/<fallbackName>.
QString userDirectory(const QString& home, const QString& key, const QString& fallbackName);

} // namespace UserFolders
