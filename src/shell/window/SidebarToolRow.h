#pragma once

#include "shell/window/SidebarRowButton.h"

// One registered tool in the sidebar: its badge and looked-up title. (The busy
// spinners of free-up-space and record-screen join once their stores exist.)
class SidebarToolRow : public SidebarRowButton {
    Q_OBJECT
public:
    SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                   ThemeManager& themeManager, QWidget* parent = nullptr);

    const QString& toolID() const { return toolID_; }

private:
    QString toolID_;
};
