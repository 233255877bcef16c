#pragma once

#include "services/theme/Appearance.h"

#include <QList>
#include <QString>

#include <optional>

// Width of the tray panel at the medium font size, its inner padding on every
// side and the spacing between tiles of one row.
inline constexpr int menuBarPanelWidth = 448;
inline constexpr int menuBarPanelPadding = 14;
inline constexpr int menuBarGridSpacing = 8;

// The panel's sizes for a font size: the width grows with the text.
struct MenuBarPanelMetrics {
    int panelWidth = 0;
    // The width less the padding on both sides.
    int innerWidth = 0;
    // One of two tiles side by side.
    int halfRowCellWidth = 0;
    // The most height the middle sections may take.
    int middleMaxHeight = 0;
};
MenuBarPanelMetrics menuBarPanelMetrics(AppFontSize size);
double menuBarPanelWidthFactor(AppFontSize size);

// Which card the panel's system section shows; stored under
// "brimora.menuBar.selectedSystemTab" as "apps" or "battery".
enum class MenuBarSystemTab { apps, battery };
QString toString(MenuBarSystemTab tab);
std::optional<MenuBarSystemTab> menuBarSystemTabFromString(const QString& raw);
QList<MenuBarSystemTab> allMenuBarSystemTabs();

// The scope of the batch quit that the running-apps card offers.
enum class MenuBarForceQuitMode { all, others };
