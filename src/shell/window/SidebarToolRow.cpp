#include "shell/window/SidebarToolRow.h"

SidebarToolRow::SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                               ThemeManager& themeManager, QWidget* parent)
    : SidebarRowButton(std::move(title), std::move(symbol), std::move(theme), isSelected, themeManager, parent)
    , toolID_(std::move(toolID))
{
    setObjectName(toolID_);
    refresh();
}
