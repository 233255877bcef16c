#pragma once

#include <QString>
#include <QStringList>

// Folders of the operating system that no user action may clean, move or
// treat as a user's own place.
namespace SystemFolders {

// The system's top-level folders ("/usr", "/etc", …), without "/" itself.
const QStringList& list();

// True when `path` (absolute) is "/", one of the system folders or inside one.
// Links are not resolved: callers check the resolved form as well.
bool contains(const QString& path);

} // namespace SystemFolders
