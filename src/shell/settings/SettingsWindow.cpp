#include "shell/settings/SettingsWindow.h"

#include "services/localization/LocalizationCenter.h"

SettingsWindow::SettingsWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("settings"));
    bindLocalizedTexts(this, [this] { setWindowTitle(localized(QStringLiteral("Settings"))); });
    setMinimumSize(smallestSize);
    setMaximumSize(largestSize);
    resize(idealSize);
}
