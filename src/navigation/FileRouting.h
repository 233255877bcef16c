#pragma once

#include "framework/ToolManifest.h"

#include <QList>
#include <QUrl>
#include <memory>

class ToolModule;

// The given URLs, in order, whose content type is known and accepted by the tool.
QList<QUrl> acceptedURLs(const ToolManifest& manifest, const QList<QUrl>& urls);

// The files a tool receives of those offered to it. The PDF tool takes PDFs and
// images; other tools take the existing files they accept. When that leaves
// nothing, the tool gets the list as given.
QList<QUrl> filesToOpen(const ToolManifest& manifest, const QList<QUrl>& urls);

// The tools offered for a set of files: those accepting every file's type, or
// failing that those accepting any of them.
QList<ToolManifest> matchingManifests(const QList<std::shared_ptr<ToolModule>>& modules, const QList<QUrl>& files);

// True when the text holds anything but ASCII letters, digits, ".", "_" and "-".
bool hasNonIdentifierCharacters(const QString& text);
