#pragma once

#include "framework/ContentType.h"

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
    QString id;       // "files.pdf-studio"
    QString title;    // English; looked up where shown
    QString summary;  // English; looked up where shown
    ToolCategory category = ToolCategory::files;
    QString symbol;   // icon symbol name
    QStringList keywords;
    QList<ContentType> accepts; // empty: the tool takes no files
    QList<Permission> permissions;

    friend bool operator==(const ToolManifest&, const ToolManifest&) = default;
};
