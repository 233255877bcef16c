#pragma once

#include <QString>

class LocalizationCenter;
class ToolRegistry;

// How a job names and draws its tool: the first registered tool with the id
// gives its looked-up title and its symbol; an unknown id shows itself and a gear.
struct ToolIdentity {
    QString title;
    QString symbol;
    bool registered = false;
};

ToolIdentity toolIdentity(const ToolRegistry& registry, const LocalizationCenter& l10n, const QString& toolID);
