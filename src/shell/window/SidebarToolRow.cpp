#include "shell/window/SidebarToolRow.h"

#include "shell/window/DiskBusySpinner.h"
#include "tools/disk/store/FreeUpSpaceStore.h"
#include "ui/controls/StudioControlColors.h"

namespace {

FreeUpSpaceStore* diskStoreFor(const QString& toolID)
{
    return toolID == FreeUpSpaceStore::toolID ? &FreeUpSpaceStore::shared() : nullptr;
}

} // namespace

SidebarToolRow::SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                               ThemeManager& themeManager, QWidget* parent)
    : SidebarToolRow(toolID, std::move(title), std::move(symbol), std::move(theme), isSelected, themeManager,
                     diskStoreFor(toolID), parent)
{
}

SidebarToolRow::SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                               ThemeManager& themeManager, FreeUpSpaceStore& diskStore, QWidget* parent)
    : SidebarToolRow(std::move(toolID), std::move(title), std::move(symbol), std::move(theme), isSelected,
                     themeManager, &diskStore, parent)
{
}

SidebarToolRow::SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                               ThemeManager& themeManager, FreeUpSpaceStore* diskStore, QWidget* parent)
    : SidebarRowButton(std::move(title), std::move(symbol), std::move(theme), isSelected, themeManager, parent)
    , toolID_(std::move(toolID))
{
    setObjectName(toolID_);
    if (diskStore && toolID_ == FreeUpSpaceStore::toolID) {
        auto* spinner = new DiskBusySpinner(*diskStore, this);
        connect(spinner, &DiskBusySpinner::busyChanged, this, [this] {
            placeSpinner();
            refresh();
        });
        spinner_ = spinner;
    }
    refresh();
}

QSizeF SidebarToolRow::trailingSize() const
{
    if (!spinner_ || spinner_->isHidden())
        return {};
    return spinner_->sizeHint();
}

void SidebarToolRow::placeSpinner()
{
    if (!spinner_)
        return;
    const QSize size = spinner_->sizeHint();
    spinner_->setGeometry(width() - int(horizontalPadding) - size.width(), (height() - size.height()) / 2, size.width(),
                          size.height());
}

void SidebarToolRow::resizeEvent(QResizeEvent* event)
{
    SidebarRowButton::resizeEvent(event);
    placeSpinner();
}

void SidebarToolRow::lookDidChange()
{
    if (!spinner_)
        return;
    // The spinner draws in its palette's text colour.
    QPalette palette = spinner_->palette();
    palette.setColor(QPalette::WindowText, isSelected() ? accentForeground() : StudioControlColors::secondaryOf(*this));
    spinner_->setPalette(palette);
}
