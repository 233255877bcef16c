#pragma once

#include "framework/ToolManifest.h"

#include <QList>
#include <memory>

class ToolModule;

// Manifests, in the modules' order, whose accepted types cover every given type.
// A tool that accepts nothing never matches.
QList<ToolManifest> toolManifestsAcceptingAll(const QList<std::shared_ptr<ToolModule>>& modules,
                                              const QList<ContentType>& types);
// Manifests that accept at least one of the given types.
QList<ToolManifest> toolManifestsAcceptingAny(const QList<std::shared_ptr<ToolModule>>& modules,
                                              const QList<ContentType>& types);

bool manifestAccepts(const ToolManifest& manifest, const ContentType& type);
