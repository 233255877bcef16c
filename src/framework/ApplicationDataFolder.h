#pragma once

#include <QString>

// $XDG_DATA_HOME/Brimora (0700), where every feature keeps its files. On the
// first start that finds no such folder, the older product's "Clipboard" folder
// and "job_history.json" are copied over from its folder "Velmarin" beside it.
// Resolved once per process; the path is returned even if it could not be made.
QString applicationDataFolder();

namespace ApplicationDataFolder {
// The set-up for a given base folder (the XDG data folder); returns base/Brimora.
QString setUp(const QString& base);
} // namespace ApplicationDataFolder
