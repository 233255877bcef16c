#pragma once

#include "services/theme/ToolTheme.h"

#include <QString>
#include <QStringList>

#include <functional>

// One row of the command palette, rebuilt from the services' current state
// each time the list is computed.
struct CommandPaletteItem {
    QString id;             // the tool id, or "action.…" for the fixed rows
    QString title;          // localized
    QString subtitle;       // localized
    QString searchKeywords; // never localized
    QString symbol;
    ToolTheme theme;
    QStringList hint;       // key caps at the row's end; empty: none
    std::function<void()> run;
};
