#pragma once

#include <QString>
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

} // namespace PrivateFolder
