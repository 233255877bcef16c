#include "shell/settings/GeneralSettingsTab.h"

GeneralSettingsTab::GeneralSettingsTab(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("GeneralSettingsTab")); }
void GeneralSettingsTab::syncOnAppear() {}
