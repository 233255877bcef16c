// Tool colour identities and the permission themes that borrow them.
#include "framework/PermissionTheme.h"
#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"

#include <QSet>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ToolThemeTestFile {

TEST(ToolThemes, TableRowsByExactID)
{
    const ToolTheme pdf = ToolTheme::forToolID(QStringLiteral("files.pdf-studio"));
    EXPECT_EQ(pdf.primary, QColor(212, 68, 60));
    EXPECT_EQ(pdf.badgeFill, QColor(229, 83, 75));
    EXPECT_EQ(pdf.badgeIcon, QColor(Qt::white));
    for (const char* near : {"files.PDF-studio", "files.pdf-studio ", ""})
        EXPECT_EQ(ToolTheme::forToolID(QString::fromLatin1(near)), ToolTheme::accent()) << near;

    const ToolTheme windows = ToolTheme::forToolID(QStringLiteral("windows.window-manager"));
    EXPECT_EQ(windows.badgeIcon, QColor(16, 74, 116));
    EXPECT_EQ(ToolTheme::forToolID(QStringLiteral("images.convert")).badgeFill, QColor(0, 0, 0));

    // Twelve distinct rows, none of them the accent theme.
    const QStringList ids = {"video.record-screen",   "images.screenshot",       "screen.displays",
                             "images.remove-background", "images.convert",       "images.optimize",
                             "video.convert-video",   "windows.window-manager",  "files.clipboard-manager",
                             "files.finder-cut-paste", "files.free-up-space",    "files.pdf-studio"};
    QSet<ToolTheme> themes;
    for (const QString& id : ids) {
        EXPECT_NE(ToolTheme::forToolID(id), ToolTheme::accent()) << id;
        themes.insert(ToolTheme::forToolID(id));
    }
    EXPECT_EQ(themes.size(), 12);
    EXPECT_EQ(ToolTheme::freeUpSpace(), ToolTheme::forToolID(QStringLiteral("files.free-up-space")));
    EXPECT_EQ(ToolTheme::recordScreen().primary, QColor(220, 62, 86));
    EXPECT_EQ(ToolTheme::bugReport().secondary, QColor(230, 140, 42));
}

TEST(ToolThemes, ClipboardSharesThePlaceholderButIsNotTheAccentTheme)
{
    const ToolTheme clipboard = ToolTheme::forToolID(QStringLiteral("files.clipboard-manager"));
    EXPECT_EQ(clipboard.primary, ToolTheme::accent().primary);
    EXPECT_EQ(clipboard.badgeFill, ToolTheme::accent().badgeFill);
    EXPECT_NE(clipboard, ToolTheme::accent());
    EXPECT_TRUE(isAccentPlaceholder(ToolTheme::accent().primary));
    // Same lookups: equal and same hash.
    EXPECT_EQ(qHash(clipboard), qHash(ToolTheme::forToolID(QStringLiteral("files.clipboard-manager"))));
}

TEST(ToolThemes, PermissionsBorrowToolThemes)
{
    const struct {
        Permission permission;
        const char* toolID;
    } rows[] = {
        {Permission::screenRecording, "images.screenshot"},  {Permission::accessibility, "windows.window-manager"},
        {Permission::camera, "video.record-screen"},         {Permission::microphone, "images.optimize"},
        {Permission::speechRecognition, "video.convert-video"}, {Permission::fullDiskAccess, "files.free-up-space"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(permissionTheme(row.permission), ToolTheme::forToolID(QString::fromLatin1(row.toolID))) << row.toolID;
}

} // namespace ToolThemeTestFile
