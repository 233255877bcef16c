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

// No model folder: notDetermined (installing the model grants it); a folder
// missing a file or holding an unreadable one: denied; else granted. The files
// are the acoustic model's, and the dictionary and language model beside its
// folder (Debian's layout).
PermissionStatus speechModelStatus(const QString& modelFolder);
