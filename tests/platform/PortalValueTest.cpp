// Colour-scheme values as the settings portal sends them: Read() nests one
// variant more than SettingChanged. Accents arrive marshalled, so the desktop
// test reads them from a portal on a real bus.
#include "platform/linux/PortalAppearance.h"

#include <QDBusVariant>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PortalValueTestFile {

namespace {
QVariant nested(const QVariant& value, int depth)
{
    QVariant v = value;
    for (int i = 0; i < depth; ++i)
        v = QVariant::fromValue(QDBusVariant(v));
    return v;
}

} // namespace

TEST(PortalValues, ColorSchemeAtAnyNesting)
{
    for (int depth : {0, 1, 2}) {
        EXPECT_EQ(PortalAppearance::colorSchemePrefersDark(nested(QVariant(uint(1)), depth)), true) << depth;
        EXPECT_EQ(PortalAppearance::colorSchemePrefersDark(nested(QVariant(uint(2)), depth)), false) << depth;
        EXPECT_EQ(PortalAppearance::colorSchemePrefersDark(nested(QVariant(uint(0)), depth)), false) << depth;
    }
    EXPECT_EQ(PortalAppearance::colorSchemePrefersDark(QVariant(uint(7))), std::nullopt);
    EXPECT_EQ(PortalAppearance::colorSchemePrefersDark(QVariant(QStringLiteral("dark"))), std::nullopt);
    EXPECT_EQ(PortalAppearance::colorSchemePrefersDark(QVariant()), std::nullopt);
}

} // namespace PortalValueTestFile
