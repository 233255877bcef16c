// The shortcut recorder on a real desktop: keys typed through XTest reach it
// instead of the global hot keys, which come back when it stops.
#include "services/hotkeys/GlobalHotKey.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/hotkeys/HotKeyDesktop.h"
#include "services/hotkeys/ShortcutRecorder.h"
#include "support/TempHome.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ShortcutRecorderDesktopTestFile {

namespace {

class ShortcutRecorderOnDesktop : public ::testing::Test {
protected:
    OtherXClient other;
    int presses = 0;
    int marks = 0;
    std::unique_ptr<GlobalHotKey> hotKey; // Ctrl+Alt+K
    std::unique_ptr<GlobalHotKey> marker; // Ctrl+Alt+J
    QWidget window;
    ShortcutRecorder* recorder = nullptr;
    std::vector<std::optional<KeyCombo>> changes;

    void SetUp() override
    {
        ASSERT_TRUE(other.connected()) << "run under scripts/with-display";
        hotKey = GlobalHotKey::create(40, 2304, [this] { ++presses; });
        marker = GlobalHotKey::create(38, 2304, [this] { ++marks; });
        ASSERT_TRUE(hotKey && marker);
        auto* layout = new QVBoxLayout(&window);
        recorder = new ShortcutRecorder(std::nullopt, nullptr,
                                        [this](std::optional<KeyCombo> combo) { changes.push_back(combo); }, &window);
        layout->addWidget(recorder);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void listen()
    {
        QTest::mouseClick(recorder, Qt::LeftButton);
        ASSERT_TRUE(recorder->isRecording());
        ASSERT_FALSE(hotKey->isRegisteredWithSystem());
    }
    // Presses Ctrl+Alt+K, then the marker; true once the marker's handler ran.
    bool pressCtrlAltK()
    {
        const int before = marks;
        return xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")})
            && xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+j")})
            && waitUntil([&] { return marks > before; });
    }
};

TEST_F(ShortcutRecorderOnDesktop, AssignedCombinationIsRecordedInsteadOfFiring)
{
    listen();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}));
    ASSERT_TRUE(waitUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes.front(), (std::optional<KeyCombo>(KeyCombo{40, 2304})));
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(hotKey->isRegisteredWithSystem());

    // Listening is over: the hot key fires again, and only now.
    ASSERT_TRUE(pressCtrlAltK());
    EXPECT_EQ(presses, 1);
}

TEST_F(ShortcutRecorderOnDesktop, CombinationTakenWhileListeningIsReportedLost)
{
    QSignalSpy lost(&GlobalHotKeyRegistry::shared(), &GlobalHotKeyRegistry::didUnregister);
    listen();
    // Another program takes Ctrl+Alt+K while ours is off the desktop.
    OtherXClient thief;
    ASSERT_TRUE(thief.grab(thief.keycodeOfK(), thief.ctrlAltKVariants().front()));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitUntil([&] { return !recorder->isRecording(); }));
    ASSERT_TRUE(waitUntil([&] { return lost.count() == 1; }));
    EXPECT_FALSE(hotKey->isRegisteredWithSystem());
    EXPECT_TRUE(marker->isRegisteredWithSystem());
    EXPECT_TRUE(changes.empty());
}

TEST_F(ShortcutRecorderOnDesktop, FocusMovingToAnotherWindowEndsListening)
{
    listen();
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    ASSERT_TRUE(waitUntil([&] { return !recorder->isRecording(); }));
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(hotKey->isRegisteredWithSystem());
    ASSERT_TRUE(pressCtrlAltK());
    EXPECT_EQ(presses, 1);
}

} // namespace

} // namespace ShortcutRecorderDesktopTestFile
