#pragma once

#include <QString>

// The page the Studio shows.
struct SidebarSelection {
    enum class Kind { home, history, tool };
    Kind kind = Kind::home;
    QString toolID; // set for Kind::tool only

    static SidebarSelection home() { return {}; }
    static SidebarSelection history() { return {Kind::history, {}}; }
    static SidebarSelection tool(const QString& id) { return {Kind::tool, id}; }

    friend bool operator==(const SidebarSelection&, const SidebarSelection&) = default;
};
