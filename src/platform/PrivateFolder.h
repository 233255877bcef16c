#pragma once

#include <QString>
#include <QStringList>
#include <expected>

// The per-user 0700 folder for sockets and temporary files: $XDG_RUNTIME_DIR when
// it is a real folder of ours that nobody else can enter, else /tmp/brimora-<uid>,
// else (another user took that name) $XDG_CACHE_HOME/Brimora/runtime.
namespace PrivateFolder {

// Resolves (and creates) the folder. Fails when the candidate is a link, is
// owned by another user, or cannot be made private.
std::expected<QString, QString> path();

// Checks one candidate folder; creates it (0700) when `create` is set and it is missing.
std::expected<QString, QString> ensurePrivateDirectory(const QString& dir, bool create);

// Removes the entries of `folder` whose names begin with one of `prefixes` and
// end with `suffix`: files and links (a link goes, its target stays); folders
// are left alone. The folder itself is never followed through a link.
void removeLeftoverFiles(const QString& folder, const QStringList& prefixes, const QString& suffix);

} // namespace PrivateFolder
