#pragma once

#include "framework/ToolManifest.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/Appearance.h"
#include "shell/palette/CommandPaletteItem.h"
#include "shell/palette/CommandPaletteServices.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

// The row of one tool: its manifest's texts (looked up), the English title,
// summary and keywords as search words, "↩" as hint; running it selects the tool.
CommandPaletteItem manifestItem(const ToolManifest& manifest, const CommandPaletteServices& services);

// Every row: the registered tools in registry order, then the fixed actions.
QList<CommandPaletteItem> commandPaletteItems(const CommandPaletteServices& services);

// The key caps of a capture action: its stored combination, none when the user
// removed it, the default when it was never set.
QStringList captureShortcutHint(const QHash<ScreenshotShortcutController::Action, std::optional<KeyCombo>>& shortcuts,
                                ScreenshotShortcutController::Action action);

// The English names the appearance and text-size rows show (looked up by the caller).
QString paletteAppearanceName(AppAppearance appearance);
QString paletteFontSizeName(AppFontSize size);

// system and english both go to vietnamese; vietnamese goes to english.
AppLanguage nextPaletteLanguage(AppLanguage language);
