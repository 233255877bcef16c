#pragma once

#include <QString>
#include <QStringList>

// Names of the Studio's temporary PNG files in the private folder: the spilled
// source ("brimora-ss-spill-<UUID>.png") and the image handed to another tool
// ("brimora-studio-<UUID>.png"). A run removes what an earlier run left.
namespace StudioTemporaryFiles {

inline const QString spillPrefix = QStringLiteral("brimora-ss-spill-");
inline const QString handOffPrefix = QStringLiteral("brimora-studio-");
inline const QString suffix = QStringLiteral(".png");

inline QStringList prefixes() { return {spillPrefix, handOffPrefix}; }

} // namespace StudioTemporaryFiles
