#pragma once

#include "framework/ToolManifest.h"

#include <QString>
#include <QStringList>

// Probes that only look at the file system: file status, directory open and
// access() calls, nothing opened for reading or writing.

// The first place that stats and can be listed (a folder) or read (a file)
// grants; places that stat but refuse deny; nothing stat-able is notDetermined.
PermissionStatus fullDiskAccessStatus(const QStringList& protectedPaths);

// "video*" nodes in the folder: one we may read and write grants, only
// unusable ones deny, none at all is notDetermined (no camera to ask about).
PermissionStatus cameraStatus(const QString& deviceFolder);

// The acoustic model files the recogniser loads from the model folder, and the
// dictionary and language model it loads from beside it (Debian's layout).
QStringList speechModelFiles(const QString& modelFolder);
// No model folder: notDetermined (installing the model grants it); a folder
// missing a file or holding an unreadable one: denied; else granted.
PermissionStatus speechModelStatus(const QString& modelFolder);
