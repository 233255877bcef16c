#pragma once

#include <QColor>
#include <QString>

// Which colour row a tool wears; a tool's manifest names its key.
enum class ToolThemeKey {
    accent,
    recordScreen,
    screenshot,
    displays,
    removeBackground,
    convertImages,
    optimizeImages,
    convertVideo,
    windowManager,
    clipboardManager,
    fileManagerCutPaste,
    freeUpSpace,
    pdfStudio,
};

// A tool's colour identity, shared by its page, badge, drop zone, job rows and toasts.
struct ToolTheme {
    QColor primary;
    QColor secondary;
    QColor pastelLight;
    QColor pastelDark;
    QColor badgeFill;
    QColor badgeIcon;

    // The row of the key; ToolThemeKey::accent gives accent().
    static ToolTheme forKey(ToolThemeKey key);
    // Its primary and badge fill are the accent placeholder, so controls show the user's accent.
    static const ToolTheme& accent();
    static const ToolTheme& bugReport();
    static const ToolTheme& freeUpSpace();
    static const ToolTheme& recordScreen();

    friend bool operator==(const ToolTheme&, const ToolTheme&) = default;
};
size_t qHash(const ToolTheme& theme, size_t seed = 0);

// The separator colour of the palette in effect (the theme palettes set QPalette::Mid to it).
QColor studioSeparatorColor();
