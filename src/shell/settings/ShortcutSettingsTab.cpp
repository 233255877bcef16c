#include "shell/settings/ShortcutSettingsTab.h"

ShortcutSettingsTab::ShortcutSettingsTab(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("ShortcutSettingsTab")); }
