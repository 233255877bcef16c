/*
 * Composes the sentences that the window manager's page shows, from a translated pattern and the
 * values put into it. The functions keep no state and look the translation up on each call, so a
 * caller has to ask again after a language change.
 */
#include "tools/windows/WindowPageTexts.h"

#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"

namespace WindowPageTexts {

QString presetTitleKey(EasyMoveModifierPreset preset)
{
    switch (preset) {
    case EasyMoveModifierPreset::controlOption: return BRIMORA_TEXT("Super + Alt");
    case EasyMoveModifierPreset::controlCommand: return BRIMORA_TEXT("Super + Ctrl");
    case EasyMoveModifierPreset::optionCommand: return BRIMORA_TEXT("Alt + Ctrl");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new preset is not handled.
    return BRIMORA_TEXT("Super + Alt");
}

QString presetTitle(EasyMoveModifierPreset preset) { return localized(presetTitleKey(preset)); }

// Returns the key itself without a lookup, unlike presetTitle.
QString presetGlyphs(EasyMoveModifierPreset preset) { return presetTitleKey(preset); }

QString easyMoveHint(EasyMoveModifierPreset preset)
{
    // The pattern names the keys three times, so the same text is passed once for each
    // placeholder.
    const QString glyphs = presetGlyphs(preset);
    return formatText(localized(QStringLiteral("Hold %@ + Left-drag anywhere on a window to move, or %@ + Right-drag "
                                               "(%@ + Shift + Left-drag on a touchpad) to resize.")),
                      {glyphs, glyphs, glyphs});
}

QString conflictLine(const QSet<WindowAction>& conflicts)
{
    QStringList titles;
    // Walks the full action list and not the set, because a QSet has no defined order and the
    // titles could change places between calls.
    for (WindowAction action : WindowActions::allCases())
        if (conflicts.contains(action))
            titles << localized(WindowActions::title(action));
    if (titles.isEmpty())
        return {};
    return formatText(localized(QStringLiteral("Some shortcuts conflict with another app: %@")),
                      {titles.join(QStringLiteral(", "))});
}

QString shortcutsHeaderLine(const std::optional<QString>& previousAppName)
{
    // A missing name and an empty one are treated alike, so the sentence never has a gap where the
    // application should be.
    const QString target = previousAppName && !previousAppName->isEmpty()
                               ? *previousAppName
                               : localized(QStringLiteral("the app you used before Brimora"));
    return formatText(localized(QStringLiteral("Shortcuts act on %@. Repeat a half or corner shortcut to cycle 1/4, "
                                               "1/3, 1/2, 2/3, and 3/4.")),
                      {target});
}

} // namespace WindowPageTexts
