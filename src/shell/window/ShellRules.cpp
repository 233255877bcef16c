/*
 * Holds the shell's fixed choices as functions without state: the result depends on the arguments
 * alone, so callers may ask again at any time instead of caching. The switches name each case and
 * have no default; the return after them serves a value outside the listed ones.
 */
#include "shell/window/ShellRules.h"

#include "framework/ToolModule.h"

#include <cmath>

namespace ShellRules {

// The small size gives 248, the medium 258 and the large 281. An unlisted value falls back to the
// medium width.
int sidebarWidth(AppFontSize size)
{
    switch (size) {
    case AppFontSize::small: return int(std::lround(247.68));
    case AppFontSize::medium: return 258;
    case AppFontSize::large: return int(std::lround(281.22));
    }
    return 258;
}

QString toolPageIdentity(const QString& toolID, const std::optional<QUuid>& revision)
{
    // QUuid prints in lower case, so the text is raised to upper case to keep one spelling.
    // Identities are compared as strings, and a change of case would count as another page. A tool
    // "disk" without a revision gives "disk-0".
    const QString suffix = revision ? revision->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("0");
    return toolID + QLatin1Char('-') + suffix;
}

QList<ToolSection> toolSections(const QList<std::shared_ptr<ToolModule>>& modules)
{
    QList<ToolSection> sections;
    // This list alone fixes the order of the groups, and a tool whose category is not in it would
    // appear in no group. Modules A (files), B (screen) and C (files) give screen with B, then
    // files with A and C; media and windows are dropped as empty.
    for (const ToolCategory category : {ToolCategory::screen, ToolCategory::media, ToolCategory::files,
                                        ToolCategory::windows}) {
        ToolSection section{category, {}};
        for (const auto& module : modules) {
            if (module->manifest().category == category)
                section.tools.append(module->manifest());
        }
        if (!section.tools.isEmpty())
            sections.append(section);
    }
    return sections;
}

QString categoryHeading(ToolCategory category)
{
    switch (category) {
    case ToolCategory::screen: return BRIMORA_TEXT("Screen");
    case ToolCategory::media: return BRIMORA_TEXT("Media");
    case ToolCategory::files: return BRIMORA_TEXT("Files");
    case ToolCategory::windows: return BRIMORA_TEXT("Windows");
    }
    return {};
}

QString appearanceSymbol(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::dark: return QStringLiteral("moon.stars.fill");
    case AppAppearance::light: return QStringLiteral("sun.max.fill");
    case AppAppearance::system: return QStringLiteral("circle.lefthalf.filled");
    }
    return {};
}

QString appearanceName(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::dark: return BRIMORA_TEXT("Dark");
    case AppAppearance::light: return BRIMORA_TEXT("Light");
    case AppAppearance::system: return BRIMORA_TEXT("Auto");
    }
    return {};
}

QString languageCode(AppLanguage effectiveLanguage)
{
    // Expects the language already resolved: the system choice passed in here would read as "EN"
    // even on a Vietnamese system.
    return effectiveLanguage == AppLanguage::vietnamese ? QStringLiteral("VI") : QStringLiteral("EN");
}

AppLanguage toggledLanguage(AppLanguage effectiveLanguage)
{
    return effectiveLanguage == AppLanguage::vietnamese ? AppLanguage::english : AppLanguage::vietnamese;
}

} // namespace ShellRules
