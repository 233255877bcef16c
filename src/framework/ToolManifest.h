#pragma once

#include "framework/ContentType.h"
#include "platform/Logging.h"
#include "services/theme/ToolTheme.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class ToolCategory { screen, media, files, windows };
QString toString(ToolCategory category);
std::optional<ToolCategory> toolCategoryFromString(const QString& raw);
QList<ToolCategory> allToolCategories();

enum class Permission { screenRecording, accessibility, camera, microphone, speechRecognition, fullDiskAccess };
QString toString(Permission permission);
std::optional<Permission> permissionFromString(const QString& raw);
QList<Permission> allPermissions();

enum class PermissionStatus { granted, denied, notDetermined };

// The fixed description of one tool.
struct ToolManifest {
    QString id; // one of ToolID's
    QString title;    // English; looked up where shown
    QString summary;  // English; looked up where shown
    ToolCategory category = ToolCategory::files;
    QString symbol;   // icon symbol name
    QStringList keywords;
    QList<ContentType> accepts; // empty: the tool takes no files
    QList<Permission> permissions;
    ToolThemeKey themeKey = ToolThemeKey::accent;
    // The area its jobs log in.
    const QLoggingCategory& (*logCategory)() = lcJobs;
    // What it takes when opened with files, where that is more than it is offered
    // for; empty: the files it accepts.
    QList<ContentType> takes;

    friend bool operator==(const ToolManifest&, const ToolManifest&) = default;
};

// The manifest of a tool id, for code below the tool registry that holds only an
// id (a job, a history row): the program's registry answers for its tools
// (through the lookup it sets), the added manifests for job owners that are no
// Studio tool.
void setToolManifestLookup(const ToolManifest* (*lookup)(const QString& toolID));
void addKnownToolManifest(const ToolManifest& manifest);
const ToolManifest* knownToolManifest(const QString& toolID);
// The colours of the tool with that id; the accent theme for an unknown id.
ToolTheme toolThemeForID(const QString& toolID);
