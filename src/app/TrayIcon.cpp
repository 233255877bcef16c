#include "app/TrayIcon.h"

#include "app/core/AppNavigation.h"
#include "menubar/MenuBarPopoverWindow.h"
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
    refreshIcon(true);
    connect(&theme_, &ThemeManager::themeChanged, this, [this] { refreshIcon(); });
    icon_.setToolTip(form_.toolTip());
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A press soon after the last one comes as a double click alone.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            togglePopover();
    });
    icon_.show();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setStatusForm(const MenuBarStatusForm& form)
{
    if (form == form_)
        return;
    const bool sameLook = form.kind == form_.kind && form.isPaused == form_.isPaused;
    form_ = form;
    icon_.setToolTip(form_.toolTip());
    // The clock only changes the tooltip.
    if (!sameLook)
        refreshIcon(true);
}

void TrayIcon::refreshIcon(bool force)
{
    const bool dark = isDarkPanel(theme_);
    if (!force && dark == darkPanelVariant_ && !icon_.icon().isNull())
        return;
    darkPanelVariant_ = dark;
    icon_.setIcon(composeMenuBarStatusIcon(form_, makeStatusItemTemplateImage(dark), statusItemInkColor(dark)));
}

void TrayIcon::togglePopover()
{
    if (popover_ && popover_->isVisible()) {
        popover_->close();
        return;
    }
    if (!popover_)
        popover_ = std::make_unique<MenuBarPopoverWindow>(theme_);
    popover_->showAt(icon_.geometry());
}
