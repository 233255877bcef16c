#include "app/TrayIcon.h"

#include "app/core/AppNavigation.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/PanelScheme.h"
#include "services/theme/ThemeManager.h"
#include "shell/entry/StatusItemImage.h"

#include <QApplication>

TrayIcon::TrayIcon(AppNavigation& navigation, QObject* parent)
    : QObject(parent), navigation_(navigation), theme_(ThemeManager::shared())
{
    QAction* open = menu_.addAction(QString(), this, [this] { navigation_.showMainWindow(); });
    QAction* quit = menu_.addAction(QString(), qApp, &QCoreApplication::quit);
    bindLocalizedTexts(this, [open, quit] {
        open->setText(localized(QStringLiteral("Open Brimora")));
        quit->setText(localized(QStringLiteral("Quit Brimora")));
    });
    refreshIcon();
    connect(&theme_, &ThemeManager::themeChanged, this, &TrayIcon::refreshIcon);
    icon_.setToolTip(QStringLiteral("Brimora"));
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            navigation_.showMainWindow();
    });
    icon_.show();
}

void TrayIcon::refreshIcon()
{
    const bool dark = isDarkPanel(theme_);
    if (dark == darkPanelVariant_ && !icon_.icon().isNull())
        return;
    darkPanelVariant_ = dark;
    icon_.setIcon(makeStatusItemTemplateImage(dark));
}
