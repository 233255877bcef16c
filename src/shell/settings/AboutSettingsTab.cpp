#include "shell/settings/AboutSettingsTab.h"

AboutSettingsTab::AboutSettingsTab(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("AboutSettingsTab")); }
