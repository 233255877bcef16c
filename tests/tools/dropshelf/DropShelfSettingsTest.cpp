/*
 * Checks how the shelf's position and its on/off switch travel between the settings object and the
 * store beneath it. Values are written to a store in a temporary folder and read back through the
 * settings, then set through the settings and read back through a second store on the same file.
 * Signal spies count the changes announced on the way.
 */
#include "platform/SettingsStore.h"
#include "tools/dropshelf/DropShelfSettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DropShelfSettingsTestFile {

TEST(DropShelfSettings, DefaultsStoredValuesAndUnknownPositions)
{
    struct Case {
        const char* storedPosition;
        std::optional<bool> storedEnabled;
        DropShelfPosition position;
        bool enabled;
    };
    // The two values are read independently: in the last row the unknown position falls back to
    // topCenter, while the stored false is still honoured.
    const Case cases[] = {
        {nullptr, std::nullopt, DropShelfPosition::topCenter, true},
        {"bottomCenter", false, DropShelfPosition::bottomCenter, false},
        {"leftEdge", true, DropShelfPosition::leftEdge, true},
        {"middle", false, DropShelfPosition::topCenter, false},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that nothing stored by one is found by the next.
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("b.conf")));
        if (c.storedPosition)
            store.setString(QStringLiteral("brimora.screenDropShelfPosition"), QString::fromLatin1(c.storedPosition));
        if (c.storedEnabled)
            store.setBool(QStringLiteral("brimora.screenDropShelfEnabled"), *c.storedEnabled);
        // Built only after the store is filled, so the values are there to be read from the start.
        const DropShelfSettings settings(store);
        EXPECT_EQ(settings.screenDropShelfPosition(), c.position) << (c.storedPosition ? c.storedPosition : "none");
        EXPECT_EQ(settings.screenDropShelfEnabled(), c.enabled) << (c.storedPosition ? c.storedPosition : "none");
    }
}

TEST(DropShelfSettings, AssignmentsAreStoredAtOnceAndAChangeIsSaidOnce)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("b.conf")));
    DropShelfSettings settings(store);
    QSignalSpy positions(&settings, &DropShelfSettings::screenDropShelfPositionChanged);
    QSignalSpy enabled(&settings, &DropShelfSettings::screenDropShelfEnabledChanged);
    settings.setScreenDropShelfPosition(DropShelfPosition::rightEdge);
    // The same value again: it must not be announced a second time, hence the count of 1 below.
    settings.setScreenDropShelfPosition(DropShelfPosition::rightEdge);
    settings.setScreenDropShelfEnabled(false);
    SettingsStore reread(store.filePath());
    EXPECT_EQ(reread.stringValue(QStringLiteral("brimora.screenDropShelfPosition")), QStringLiteral("rightEdge"));
    // The fallback is true, so a missing entry would fail here and not pass for a stored false.
    EXPECT_FALSE(reread.boolValue(QStringLiteral("brimora.screenDropShelfEnabled"), true));
    EXPECT_EQ(positions.count(), 1);
    EXPECT_EQ(enabled.count(), 1);
}

TEST(DropShelfSettings, HorizontalPositions)
{
    for (DropShelfPosition p : allDropShelfPositions())
        EXPECT_EQ(isHorizontal(p), p == DropShelfPosition::topCenter || p == DropShelfPosition::bottomCenter);
}

} // namespace DropShelfSettingsTestFile
