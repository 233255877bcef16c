/*
 * Turns a font size into the panel's pixel sizes, and the system tab into its stored text and
 * back. The scaled width is rounded first, and the inner and half-row widths are derived from that
 * rounded value.
 */
#include "menubar/MenuBarPanelConstants.h"

#include <cmath>

double menuBarPanelWidthFactor(AppFontSize size)
{
    switch (size) {
    case AppFontSize::small: return 0.96;
    case AppFontSize::medium: return 1.0;
    case AppFontSize::large: return 1.09;
    }
    return 1.0;
}

MenuBarPanelMetrics menuBarPanelMetrics(AppFontSize size)
{
    MenuBarPanelMetrics metrics;
    // std::lround takes a half away from zero, which is up for these positive widths.
    metrics.panelWidth = int(std::lround(menuBarPanelWidth * menuBarPanelWidthFactor(size)));
    metrics.innerWidth = metrics.panelWidth - 2 * menuBarPanelPadding;
    // For the large size, 448 * 1.09 = 488.32 rounds to 488, which leaves 460 inside the padding
    // and (460 - 8) / 2 = 226 for a tile.
    metrics.halfRowCellWidth = (metrics.innerWidth - menuBarGridSpacing) / 2;
    switch (size) {
    case AppFontSize::small: metrics.middleMaxHeight = 440; break;
    case AppFontSize::medium: metrics.middleMaxHeight = 480; break;
    case AppFontSize::large: metrics.middleMaxHeight = 530; break;
    }
    return metrics;
}

QString toString(MenuBarSystemTab tab)
{
    return tab == MenuBarSystemTab::battery ? QStringLiteral("battery") : QStringLiteral("apps");
}

std::optional<MenuBarSystemTab> menuBarSystemTabFromString(const QString& raw)
{
    // Comparing through toString keeps one spelling for both directions; the match is
    // case-sensitive, and unknown text gives nullopt.
    for (MenuBarSystemTab tab : allMenuBarSystemTabs())
        if (toString(tab) == raw)
            return tab;
    return std::nullopt;
}

QList<MenuBarSystemTab> allMenuBarSystemTabs() { return {MenuBarSystemTab::apps, MenuBarSystemTab::battery}; }
