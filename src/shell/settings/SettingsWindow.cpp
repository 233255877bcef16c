#include "shell/settings/SettingsWindow.h"

#include "app/core/AppLifecyclePreferences.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "shell/settings/AboutSettingsTab.h"
#include "shell/settings/GeneralSettingsTab.h"
#include "shell/settings/ShortcutSettingsTab.h"

#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

SettingsWindow::SettingsWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("settings"));
    setMinimumSize(smallestSize);
    setMaximumSize(largestSize);
    resize(idealSize);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("settingsTabs"));
    tabs_->setDocumentMode(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);

    auto* general = new GeneralSettingsTab;
    auto* shortcut = new ShortcutSettingsTab;
    auto* about = new AboutSettingsTab;
    tabs_->addTab(general, QString());
    tabs_->addTab(shortcut, QString());
    tabs_->addTab(about, QString());

    bindLocalizedTexts(this, [this] {
        setWindowTitle(localized(QStringLiteral("Settings")));
        tabs_->setTabText(0, localized(QStringLiteral("General")));
        tabs_->setTabText(1, localized(QStringLiteral("Shortcut")));
        tabs_->setTabText(2, localized(QStringLiteral("About")));
    });
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this, [this] { applyBackground(); });
    applyBackground();
}

QColor SettingsWindow::windowBackground(bool dark)
{
    return dark ? QColor::fromRgbF(0.145f, 0.145f, 0.152f) : QColor::fromRgbF(0.949f, 0.949f, 0.961f);
}

void SettingsWindow::applyBackground()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, windowBackground(ThemeManager::shared().preferredColorScheme() == ColorScheme::dark));
    setPalette(palette);
    setAutoFillBackground(true);
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncOnAppear();
}

bool SettingsWindow::event(QEvent* event)
{
    // Coming back from the desktop's own settings shows the login item as it is now.
    if (event->type() == QEvent::WindowActivate)
        AppLifecyclePreferences::shared().refreshLaunchAtLoginStatus();
    return QWidget::event(event);
}

void SettingsWindow::syncOnAppear()
{
    AppLifecyclePreferences::shared().refreshLaunchAtLoginStatus();
    if (auto* general = tabs_->findChild<GeneralSettingsTab*>())
        general->syncOnAppear();
}
