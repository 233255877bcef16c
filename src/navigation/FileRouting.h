#pragma once

#include "framework/FileURLs.h"
#include "framework/ToolManifest.h"

#include <QList>
#include <QUrl>
#include <memory>

class ToolModule;

// The given URLs, in order, whose content type is known and accepted by the tool.
QList<QUrl> acceptedURLs(const ToolManifest& manifest, const QList<QUrl>& urls);

// The files a tool receives of those offered to it: the files of the types it
// takes (its manifest's takes, missing files typed by name included; else the
// existing files it accepts; a tool that accepts nothing takes every file). When
// that leaves nothing, the tool gets the list as given.
QList<QUrl> filesToOpen(const ToolManifest& manifest, const QList<QUrl>& urls);
QList<QUrl> filesToOpen(const ToolManifest& manifest, const QList<TypedFile>& files);

// The tools offered for a set of files: those accepting every file's type, or
// failing that those accepting any of them.
QList<ToolManifest> matchingManifests(const QList<std::shared_ptr<ToolModule>>& modules, const QList<QUrl>& files);
QList<ToolManifest> matchingManifests(const QList<std::shared_ptr<ToolModule>>& modules, const QList<TypedFile>& files);

// True when the text holds anything but ASCII letters, digits, ".", "_" and "-".
bool hasNonIdentifierCharacters(const QString& text);
