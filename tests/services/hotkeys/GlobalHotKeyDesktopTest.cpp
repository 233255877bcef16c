// Global hot keys on a real X server: keys sent through XTest, other programs
// holding combinations through their own connections.
#include "platform/x11/X11HotKeySystem.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"
#include "services/hotkeys/HotKeyDesktop.h"

#include <QProcess>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace GlobalHotKeyDesktopTestFile {

namespace {

constexpr int kKeyK = 40;
constexpr int kCtrlAlt = KeyCombo::cmdKey | KeyCombo::optionKey; // 2304
constexpr int kKeyJ = 38;
constexpr int kKeyQ = 12;

class GlobalHotKeyOnDesktop : public ::testing::Test {
protected:
    OtherXClient other;
    GlobalHotKeyRegistry registry{std::make_unique<X11HotKeySystem>()};

    void SetUp() override { ASSERT_TRUE(other.connected()) << "run under scripts/with-display"; }
};

// Puts Num Lock back as it was, also when the test fails half-way.
struct NumLockGuard {
    OtherXClient& client;
    const bool wasOn = client.numLockOn();
    ~NumLockGuard()
    {
        if (client.numLockOn() != wasOn)
            xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    }
};

TEST_F(GlobalHotKeyOnDesktop, PressFiresTheHandlerOnceAlsoWithNumLock)
{
    int presses = 0;
    int marks = 0;
    auto hotKey = registry.registerHotKey(kKeyK, kCtrlAlt, [&] { ++presses; });
    // A second key pressed afterwards: once its handler ran, any repeat of the
    // first would have been served too.
    auto marker = registry.registerHotKey(kKeyJ, kCtrlAlt, [&] { ++marks; });
    ASSERT_TRUE(hotKey && marker);
    EXPECT_EQ(hotKey->id(), 1u);
    EXPECT_TRUE(hotKey->isRegisteredWithSystem());

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k"), QStringLiteral("ctrl+alt+j")}));
    ASSERT_TRUE(waitUntil([&] { return marks == 1; }));
    EXPECT_EQ(presses, 1);

    NumLockGuard guard{other};
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")}));
    ASSERT_TRUE(waitUntil([&] { return other.numLockOn() != guard.wasOn; }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k"), QStringLiteral("ctrl+alt+j")}));
    ASSERT_TRUE(waitUntil([&] { return marks == 2; }));
    EXPECT_EQ(presses, 2);

    // Unregistered: the key goes nowhere near the handler.
    hotKey.reset();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k"), QStringLiteral("ctrl+alt+j")}));
    ASSERT_TRUE(waitUntil([&] { return marks == 3; }));
    EXPECT_EQ(presses, 2);
}

// Puts the US layout back, also when the test fails half-way.
struct LayoutGuard {
    ~LayoutGuard() { setLayout(QStringLiteral("us")); }
    static bool setLayout(const QString& layout, const QString& variant = {})
    {
        return QProcess::execute(QStringLiteral("setxkbmap"),
                                 {QStringLiteral("-layout"), layout, QStringLiteral("-variant"), variant})
            == 0;
    }
};

TEST_F(GlobalHotKeyOnDesktop, ALayoutThatMovesALetterGrabsItOnItsNewKey)
{
    int presses = 0;
    int marks = 0;
    auto hotKey = registry.registerHotKey(kKeyQ, kCtrlAlt, [&] { ++presses; });
    // J stays where it is on both layouts.
    auto marker = registry.registerHotKey(kKeyJ, kCtrlAlt, [&] { ++marks; });
    ASSERT_TRUE(hotKey && marker);
    const xcb_keycode_t qwertyQ = *other.keymap().keycodeFor('q');

    // AZERTY puts Q where QWERTY has A, and A where it has Q.
    LayoutGuard guard;
    ASSERT_TRUE(LayoutGuard::setLayout(QStringLiteral("fr")));
    ASSERT_TRUE(waitUntil([&] { return other.keymap().keycodeFor('q') != qwertyQ; }));
    ASSERT_TRUE(waitUntil([&] { return other.heldElsewhere(*other.keymap().keycodeFor('q'), other.ctrlAltKVariants().front()); }))
        << "Q's new key was never grabbed";
    // xdotool sends each letter by the key that carries it now.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a"), QStringLiteral("ctrl+alt+j")}));
    ASSERT_TRUE(waitUntil([&] { return marks == 1; }));
    EXPECT_EQ(presses, 0) << "Q's old key still fires it";
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q"), QStringLiteral("ctrl+alt+j")}));
    ASSERT_TRUE(waitUntil([&] { return marks == 2; }));
    EXPECT_EQ(presses, 1);
}

// Dvorak puts C where US has I, J where US has C and P where US has R, so
// these combinations trade keys with each other at every switch. Registered
// as the program registers them: the window keys, then recording's start
// before its pause.
TEST_F(GlobalHotKeyOnDesktop, CombinationsThatTradeKeysKeepFiringAcrossLayoutsBothWays)
{
    constexpr int superAlt = KeyCombo::controlKey | KeyCombo::optionKey;
    constexpr int altShift = KeyCombo::optionKey | KeyCombo::shiftKey;
    struct Combination {
        const char* keys;
        int keyCode;
        int modifiers;
        char letter;
    };
    const std::vector<Combination> combinations{
        {"super+alt+i", 34, superAlt, 'i'}, {"super+alt+j", 38, superAlt, 'j'}, {"super+alt+c", 8, superAlt, 'c'},
        {"super+alt+k", 40, superAlt, 'k'}, {"super+alt+u", 32, superAlt, 'u'}, {"alt+shift+r", 15, altShift, 'r'},
        {"alt+shift+p", 35, altShift, 'p'},
    };
    std::vector<int> presses(combinations.size());
    std::vector<std::unique_ptr<GlobalHotKey>> hotKeys;
    for (size_t i = 0; i < combinations.size(); ++i) {
        hotKeys.push_back(registry.registerHotKey(combinations[i].keyCode, combinations[i].modifiers,
                                                  [&presses, i] { ++presses[i]; }));
        ASSERT_TRUE(hotKeys.back()) << combinations[i].keys;
    }
    // M sits on the same key in both layouts.
    int marks = 0;
    auto marker = registry.registerHotKey(46, kCtrlAlt, [&] { ++marks; });
    ASSERT_TRUE(marker);

    const auto unheld = [&] {
        const X11HotKeyKeymap map = other.keymap();
        std::string names;
        for (const Combination& combination : combinations) {
            const auto keycode = map.keycodeFor(quint32(combination.letter));
            const auto mask = x11ModifierMask(quint32(combination.modifiers), map.modifierMasks());
            if (!keycode || !mask || !other.heldElsewhere(*keycode, *mask))
                names += std::string(" ") + combination.keys;
        }
        return names;
    };

    LayoutGuard guard;
    const xcb_keycode_t usC = *other.keymap().keycodeFor('c');
    for (const QString& variant : {QStringLiteral("dvorak"), QString()}) {
        SCOPED_TRACE(variant.isEmpty() ? "back to us" : "us dvorak");
        ASSERT_TRUE(LayoutGuard::setLayout(QStringLiteral("us"), variant));
        ASSERT_TRUE(waitUntil([&] { return (other.keymap().keycodeFor('c') == usC) == variant.isEmpty(); }));
        waitUntil([&] { return unheld().empty(); });
        EXPECT_EQ(unheld(), "") << "combinations left without a grab";

        std::fill(presses.begin(), presses.end(), 0);
        for (const Combination& combination : combinations) {
            const int before = marks;
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QLatin1String(combination.keys), QStringLiteral("ctrl+alt+m")}));
            ASSERT_TRUE(waitUntil([&] { return marks == before + 1; }));
        }
        for (size_t i = 0; i < combinations.size(); ++i)
            EXPECT_EQ(presses[i], 1) << combinations[i].keys;
    }
}

TEST_F(GlobalHotKeyOnDesktop, CombinationHeldElsewhereIsRefusedAndLeavesNoGrab)
{
    const std::vector<quint16> variants = other.ctrlAltKVariants();
    ASSERT_EQ(variants.size(), 4u) << "no Num Lock modifier on this server";
    const xcb_keycode_t k = other.keycodeOfK();
    {
        // Holds only the last variant, so ours gets the first ones before the refusal.
        OtherXClient holder;
        // The tests' probe sees a free key free, leaves it so, and sees a held one.
        EXPECT_FALSE(other.heldElsewhere(k, variants.back()));
        ASSERT_TRUE(holder.grab(k, variants.back()));
        EXPECT_TRUE(other.heldElsewhere(k, variants.back()));
        LogCapture log;
        EXPECT_FALSE(registry.registerHotKey(kKeyK, kCtrlAlt, [] {}));
        // The refusal is a state the user sees in the shortcut's row; the log says which key and why.
        EXPECT_EQ(
            log.messages(QStringLiteral("brimora.platform")),
            QStringList{QStringLiteral("Shortcut Ctrl+Alt+k refused by the X server, another program may hold it: "
                                       "BadAccess (error 10, request 33)")});
    }
    // The holder is gone; a third program can now take every variant, which it
    // could not if ours had kept any.
    OtherXClient third;
    for (quint16 mask : variants)
        EXPECT_TRUE(third.grab(k, mask)) << "variant " << mask << " still grabbed";
}

TEST_F(GlobalHotKeyOnDesktop, KeysWithoutAKeyOrModifierAreRefused)
{
    EXPECT_FALSE(registry.registerHotKey(10, kCtrlAlt, [] {}));     // no keysym
    EXPECT_FALSE(registry.registerHotKey(kKeyK, 0x10000, [] {}));   // unknown modifier bit
    EXPECT_FALSE(registry.registerHotKey(-1, kCtrlAlt, [] {}));
    EXPECT_TRUE(registry.registerHotKey(kKeyK, kCtrlAlt, [] {}));
}

} // namespace

} // namespace GlobalHotKeyDesktopTestFile
