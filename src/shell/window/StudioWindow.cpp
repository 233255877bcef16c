#include "shell/window/StudioWindow.h"

#include "app/core/AppNavigation.h"
#include "services/localization/LocalizationCenter.h"

#include <QVBoxLayout>

StudioWindow::StudioWindow(AppNavigation& navigation, QWidget* parent)
    : QWidget(parent, Qt::Window), navigation_(navigation)
{
    setObjectName(QStringLiteral("main"));
    bindLocalizedTexts(this, [this] { setWindowTitle(localized(QStringLiteral("Brimora"))); });
    setMinimumSize(minimumWidth, minimumHeight);
    resize(defaultWidth, defaultHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&navigation_, &AppNavigation::mainWindowVisibleChanged, this, &StudioWindow::updateContent);
    updateContent(navigation_.isMainWindowVisible());
}

void StudioWindow::updateContent(bool visible)
{
    if (visible && !content_) {
        content_ = new QWidget(this);
        content_->setObjectName(QStringLiteral("studioPage"));
        layout()->addWidget(content_);
    } else if (!visible && content_) {
        delete content_;
    }
}
