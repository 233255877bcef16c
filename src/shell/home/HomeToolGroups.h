#pragma once

#include "framework/ToolManifest.h"

#include <QList>
#include <QString>

// One category card of the home page: its tools in registry order.
struct HomeToolGroup {
    ToolCategory category = ToolCategory::screen;
    QList<ToolManifest> manifests;

    friend bool operator==(const HomeToolGroup&, const HomeToolGroup&) = default;
};

// The cards in the order screen, media, files, windows; a category without
// tools has no card. Tools keep the order they are given in.
QList<HomeToolGroup> homeToolGroups(const QList<ToolManifest>& manifests);

// The card's English title ("Screen" …), looked up where shown.
QString homeCategoryTitle(ToolCategory category);
