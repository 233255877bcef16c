/*
 * Picks the shortcut each quick-start tile names and formats it into a translated subtitle.
 */
#include "shell/home/HomeQuickStart.h"

#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/clipboard/ClipboardManager.h"

KeyCombo captureAreaTileCombo(const std::optional<KeyCombo>& stored)
{
    // Key code 21 is the 4 key; control and shift are Super and Shift here.
    return stored.value_or(KeyCombo{21, KeyCombo::controlKey | KeyCombo::shiftKey});
}

QString captureAreaTileSubtitle(const std::optional<KeyCombo>& stored)
{
    // The combo comes as separate key names; joining them gives a single text such as
    // Super+Shift+4.
    const QString keys = captureAreaTileCombo(stored).displayString().join(QLatin1Char('+'));
    return formatText(localized(QStringLiteral("%@ · Studio")), {keys});
}

QString clipboardTileSubtitle(const std::optional<KeyCombo>& shortcut)
{
    // The fallback is the clipboard's own default, so the tile follows if that constant changes.
    const QString keys = shortcut.value_or(ClipboardShortcuts::defaultShortcut).displayString().join(QLatin1Char('+'));
    return formatText(localized(QStringLiteral("%@ Popup")), {keys});
}
