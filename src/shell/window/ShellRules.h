#pragma once

#include "framework/ToolManifest.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/Appearance.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class ToolModule;

// The numbers and orderings of the Studio shell, as pure functions so tables
// of cases can hold them.
namespace ShellRules {

// 247.68, 258 and 281.22 points, rounded to whole points.
int sidebarWidth(AppFontSize size);

// "<tool id>-<revision UUID>", or "<tool id>-0" without a revision. A new
// identity means a new page.
QString toolPageIdentity(const QString& toolID, const std::optional<QUuid>& revision);

// The tools of one sidebar group, in registry order.
struct ToolSection {
    ToolCategory category;
    QList<ToolManifest> tools;
};
// Groups in the order screen, media, files, windows; a category without tools
// gives no group.
QList<ToolSection> toolSections(const QList<std::shared_ptr<ToolModule>>& modules);
// The English heading of a group, looked up where shown.
QString categoryHeading(ToolCategory category);

// The symbol and English name the appearance button shows.
QString appearanceSymbol(AppAppearance appearance);
QString appearanceName(AppAppearance appearance);

// "VI" while Vietnamese is in force, else "EN".
QString languageCode(AppLanguage effectiveLanguage);
// The language the switch chooses: English from Vietnamese, Vietnamese from
// anything else; never the system choice.
AppLanguage toggledLanguage(AppLanguage effectiveLanguage);

} // namespace ShellRules
