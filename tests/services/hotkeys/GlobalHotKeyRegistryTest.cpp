// The hot-key registry's own rules, over a stand-in for the desktop's grabs.
#include "platform/x11/X11HotKeySystem.h"
#include "services/hotkeys/FakeHotKeySystem.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace GlobalHotKeyRegistryTestFile {

namespace {

class Registry : public ::testing::Test {
protected:
    FakeHotKeySystem* system = new FakeHotKeySystem;
    GlobalHotKeyRegistry registry{std::unique_ptr<HotKeySystem>(system)};

    std::unique_ptr<GlobalHotKey> make(int keyCode, int modifiers, int* presses = nullptr)
    {
        return registry.registerHotKey(keyCode, modifiers, [presses] {
            if (presses)
                ++*presses;
        });
    }
    static void settle() { QCoreApplication::processEvents(); }
};

TEST_F(Registry, IdsAndConflicts)
{
    auto first = make(8, 2560);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id(), 1u);
    EXPECT_TRUE(first->isRegisteredWithSystem());

    // Same key, other modifiers: another combination.
    auto second = make(8, 2816);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id(), 2u);

    // Held in this process: refused before the desktop is asked, and no id used.
    const int calls = system->registerCalls;
    EXPECT_FALSE(make(8, 2560));
    EXPECT_EQ(system->registerCalls, calls);

    // Refused by the desktop: the id is used up.
    system->taken.insert({9, 4096});
    EXPECT_FALSE(make(9, 4096));

    first.reset();
    EXPECT_FALSE(system->grabbed.contains(1));
    auto again = make(8, 2560);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id(), 4u);
    EXPECT_EQ(registry.liveHotKeys().size(), 2u);
}

TEST_F(Registry, HandlerRunsLaterOnlyForLiveUnsuspendedKeys)
{
    int presses = 0;
    auto hotKey = make(40, 2304, &presses);
    ASSERT_TRUE(hotKey);

    system->press(hotKey->id());
    EXPECT_EQ(presses, 0) << "handler ran inside the event read";
    settle();
    EXPECT_EQ(presses, 1);

    system->press(99); // an id nobody holds
    registry.suspend();
    system->press(hotKey->id());
    settle();
    EXPECT_EQ(presses, 1);

    registry.resume();
    system->press(hotKey->id());
    const quint32 id = hotKey->id();
    hotKey.reset(); // released before the queued press is served
    settle();
    EXPECT_EQ(presses, 1);
    system->press(id);
    settle();
    EXPECT_EQ(presses, 1);
}

TEST_F(Registry, UnregisterNotifiesOnceAndLater)
{
    QSignalSpy spy(&registry, &GlobalHotKeyRegistry::didUnregister);
    auto hotKey = make(40, 2304);
    ASSERT_TRUE(hotKey);
    hotKey->unregister();
    EXPECT_FALSE(hotKey->isRegisteredWithSystem());
    EXPECT_TRUE(system->grabbed.empty());
    EXPECT_EQ(spy.count(), 0) << "posted synchronously";
    hotKey->unregister();
    hotKey.reset();
    settle();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(make(40, 2304)) << "an unregistered combination is free again";
}

TEST_F(Registry, SuspensionTakesKeysOffTheDesktopAndBack)
{
    int presses = 0;
    auto a = make(0, 256, &presses);
    auto b = make(1, 512);
    ASSERT_TRUE(a && b);

    registry.suspend();
    EXPECT_TRUE(registry.isSuspended());
    EXPECT_TRUE(system->grabbed.empty());
    EXPECT_FALSE(a->isRegisteredWithSystem());
    EXPECT_EQ(registry.liveHotKeys().size(), 2u);

    // Made while suspended: kept, but not on the desktop until the end.
    auto c = make(2, 2048);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->isRegisteredWithSystem());
    EXPECT_FALSE(system->grabbed.contains(c->id()));
    EXPECT_FALSE(make(0, 256)) << "a suspended registration still holds its combination";

    registry.resume();
    EXPECT_FALSE(registry.isSuspended());
    EXPECT_EQ(system->grabbed.size(), 3u);
    EXPECT_TRUE(a->isRegisteredWithSystem() && b->isRegisteredWithSystem() && c->isRegisteredWithSystem());
    system->press(a->id());
    settle();
    EXPECT_EQ(presses, 1);
}

TEST_F(Registry, KeysTakenDuringSuspensionAreReported)
{
    auto a = make(0, 256);
    auto b = make(1, 512);
    ASSERT_TRUE(a && b);
    QSignalSpy spy(&registry, &GlobalHotKeyRegistry::didUnregister);

    registry.suspend();
    system->taken.insert({0, 256}); // another program grabbed it meanwhile
    registry.resume();
    settle();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(a->isRegisteredWithSystem());
    EXPECT_TRUE(b->isRegisteredWithSystem());

    // The next suspension cycle tries again.
    system->taken.clear();
    registry.suspend();
    registry.resume();
    EXPECT_TRUE(a->isRegisteredWithSystem());
}

TEST(GlobalHotKeyWithoutDisplay, EveryRegistrationIsRefused)
{
    GlobalHotKeyRegistry registry{std::make_unique<X11HotKeySystem>(QByteArrayLiteral(":99999"))};
    EXPECT_FALSE(registry.registerHotKey(40, 2304, [] {}));
}

} // namespace

} // namespace GlobalHotKeyRegistryTestFile
