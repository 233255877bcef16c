/*
 * Checks the remembered window places from stored bytes to final rectangle. The store tests write
 * JSON into a settings file of their own or add rules through upsert and mute, then compare lists,
 * lookups and prompt decisions; building a second store on the same key shows what really reached
 * the settings. The last test needs no store: it gives a rule a list of screens and a window and
 * checks which screen is chosen and where the window lands.
 */
#include "platform/SettingsStore.h"
#include "tools/windows/AppWindowMemoryStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace AppWindowMemoryTestFile {

namespace {

const QString key = QStringLiteral("windows.appMemory.v1");
// The store is handed only the main key, so it forms this name itself: the main key plus
// ".unreadable".
const QString backupKey = QStringLiteral("windows.appMemory.v1.unreadable");

// Leaves the preferred display and screen index alone; tests that depend on them set them on the
// returned rule.
AppWindowRule rule(const QString& bundleID, const QString& name, WindowAction action, std::optional<int> fraction,
                   WindowDisplayContext context = WindowDisplayContext::singleDisplay, double updatedAt = 100)
{
    AppWindowRule r;
    r.bundleID = bundleID;
    r.appName = name;
    r.action = action;
    r.fractionIndex = fraction;
    r.displayContext = context;
    r.updatedAt = updatedAt;
    return r;
}

class AppWindowMemoryTest : public ::testing::Test {
protected:
    // Must stay declared before settings, whose path comes from it; being destroyed last, the
    // folder also outlasts the settings object. Each test gets a new one and so starts with
    // nothing stored.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("b.conf"))};

    // Lists the rules in the store's order as "name|setup", so one comparison covers which rules
    // survived, their order and their setup.
    QStringList names(const AppWindowMemoryStore& store) const
    {
        QStringList list;
        for (const AppWindowRule& r : store.rules())
            list.append(r.appName + QLatin1Char('|') + WindowDisplayContexts::rawValue(r.displayContext));
        return list;
    }
};

constexpr auto single = WindowDisplayContext::singleDisplay;
constexpr auto multi = WindowDisplayContext::multiDisplay;

} // namespace

TEST_F(AppWindowMemoryTest, AnUnreadableRuleIsSkippedAndTheStoredValueKeptAside)
{
    // Each bad entry has one fault: Beta an unknown action, Gamma an unknown setup, Delta a
    // fraction index of 1.5, which is not a whole number, and the muted "m" no name. A fault costs
    // only its own entry, so Alpha, Epsilon and "Nu" remain.
    const QByteArray stored =
        R"({"rules":[{"bundleID":"a","appName":"Alpha","action":"leftHalf","displayContext":"singleDisplay","updatedAt":5},)"
        R"({"bundleID":"b","appName":"Beta","action":"sideways","displayContext":"singleDisplay","updatedAt":5},)"
        R"({"bundleID":"c","appName":"Gamma","action":"center","displayContext":"oneScreen","updatedAt":5},)"
        R"({"bundleID":"d","appName":"Delta","action":"maximize","fractionIndex":1.5,"displayContext":"multiDisplay","updatedAt":5},)"
        R"({"bundleID":"e","appName":"Epsilon","action":"topLeft","fractionIndex":2,"displayContext":"multiDisplay",)"
        R"("preferredDisplayID":67,"preferredScreenIndex":1,"updatedAt":7.5}],)"
        R"("mutedApps":[{"bundleID":"m"},{"bundleID":"n","appName":"Nu"}]})";
    // Stored before the store is built, because the store reads its value on construction.
    settings.setData(key, stored);
    AppWindowMemoryStore store(settings, key);
    EXPECT_EQ(names(store), (QStringList{QStringLiteral("Alpha|singleDisplay"), QStringLiteral("Epsilon|multiDisplay")}));
    const AppWindowRule& alpha = store.rules()[0];
    EXPECT_EQ(alpha.fractionIndex, std::nullopt);
    EXPECT_EQ(alpha.preferredDisplayID, std::nullopt);
    EXPECT_EQ(alpha.preferredScreenIndex, std::nullopt);
    const AppWindowRule& epsilon = store.rules()[1];
    EXPECT_EQ(epsilon.fractionIndex, 2);
    EXPECT_EQ(epsilon.preferredDisplayID, 67u);
    EXPECT_EQ(epsilon.preferredScreenIndex, 1);
    EXPECT_EQ(epsilon.updatedAt, 7.5);
    EXPECT_EQ(store.mutedApps(), (QList<IgnoredWindowMemoryApp>{{QStringLiteral("n"), QStringLiteral("Nu")}}));
    // The copy is the exact bytes, including the entries that were dropped, so nothing is lost
    // when a save rewrites the main key.
    EXPECT_EQ(settings.dataValue(backupKey), stored);

    // The next save writes what was read; absent optionals stay absent.
    store.save();
    const QJsonObject saved = QJsonDocument::fromJson(settings.dataValue(key)).object();
    const QJsonObject first = saved.value(QStringLiteral("rules")).toArray().first().toObject();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical whatever order
    // they were written in. Alpha's three unset optionals must be missing, not stored as null.
    EXPECT_EQ(first.keys(), (QStringList{QStringLiteral("action"), QStringLiteral("appName"), QStringLiteral("bundleID"),
                                         QStringLiteral("displayContext"), QStringLiteral("updatedAt")}));
    // The save replaces the main value only; the copy still holds the unread entries.
    EXPECT_EQ(settings.dataValue(backupKey), stored);
    EXPECT_EQ(AppWindowMemoryStore(settings, key).rules(), store.rules());
}

TEST_F(AppWindowMemoryTest, MissingListsReadAsEmptyAndBrokenDataLeavesBothEmpty)
{
    // The "mutedApps" list is absent here. That counts as empty, not as damage, so no copy is set
    // aside.
    settings.setData(key, R"({"rules":[{"bundleID":"a","appName":"A","action":"center","displayContext":"singleDisplay","updatedAt":1}]})");
    EXPECT_EQ(AppWindowMemoryStore(settings, key).rules().size(), 1);
    EXPECT_FALSE(settings.contains(backupKey));

    // Here the JSON itself does not parse, so no entry can be rescued: both lists are empty and
    // the whole value is kept aside.
    settings.setData(key, "{not json");
    AppWindowMemoryStore broken(settings, key);
    EXPECT_TRUE(broken.rules().isEmpty());
    EXPECT_TRUE(broken.mutedApps().isEmpty());
    EXPECT_EQ(settings.dataValue(backupKey), QByteArray("{not json"));
}

TEST_F(AppWindowMemoryTest, ListsSortByNameIgnoringCaseThenMultiDisplayFirst)
{
    AppWindowMemoryStore store(settings, key);
    // Added out of order on purpose. Comparing character codes would put "Beta" before "alpha",
    // and keeping the order of insertion would put Beta's single-display rule before its
    // multi-display one.
    store.upsert(rule(QStringLiteral("z"), QStringLiteral("zeta"), WindowAction::center, std::nullopt));
    store.upsert(rule(QStringLiteral("b"), QStringLiteral("Beta"), WindowAction::center, std::nullopt, single));
    // Same application, other setup: this adds a second rule instead of replacing the one above.
    store.upsert(rule(QStringLiteral("b"), QStringLiteral("Beta"), WindowAction::center, std::nullopt, multi));
    store.upsert(rule(QStringLiteral("a"), QStringLiteral("alpha"), WindowAction::center, std::nullopt));
    store.mute(QStringLiteral("y"), QStringLiteral("ypsilon"));
    store.mute(QStringLiteral("x"), QStringLiteral("Xi"));
    EXPECT_EQ(names(store), (QStringList{QStringLiteral("alpha|singleDisplay"), QStringLiteral("Beta|multiDisplay"),
                                         QStringLiteral("Beta|singleDisplay"), QStringLiteral("zeta|singleDisplay")}));
    EXPECT_EQ(store.mutedApps().first().appName, QStringLiteral("Xi"));
    // No save was called, so equal lists show that upsert and mute write to the settings
    // themselves.
    EXPECT_EQ(names(AppWindowMemoryStore(settings, key)), names(store));
}

TEST_F(AppWindowMemoryTest, LookupsPreferTheSetupThenTheNewestRuleAndFindByNameAsTheUserWroteIt)
{
    AppWindowMemoryStore store(settings, key);
    // The single-display rule is newer, 10 against 5, yet a multi-display lookup must return
    // rightHalf: a matching setup counts before the date.
    store.upsert(rule(QStringLiteral("ed"), QStringLiteral("Editor"), WindowAction::leftHalf, 0, single, 10));
    store.upsert(rule(QStringLiteral("ed"), QStringLiteral("Editor"), WindowAction::rightHalf, 0, multi, 5));
    store.upsert(rule(QStringLiteral("term"), QStringLiteral("Terminal"), WindowAction::center, std::nullopt, multi, 1));
    struct Case {
        std::optional<QString> bundleID;
        std::optional<QString> name;
        bool multiDisplay;
        std::optional<WindowAction> found;
    };
    // The identifier is tried first and the name only when that finds nothing. An empty identifier
    // with a name of nothing but spaces gives no rule, rather than matching one by accident.
    const Case cases[] = {
        {QStringLiteral("ed"), std::nullopt, false, WindowAction::leftHalf},
        {QStringLiteral("ed"), std::nullopt, true, WindowAction::rightHalf},
        // Only a rule of the other setup: it still applies.
        {QStringLiteral("term"), std::nullopt, false, WindowAction::center},
        {QStringLiteral("none"), std::nullopt, false, std::nullopt},
        // An identifier without rules falls back to the name, trimmed and in any case.
        {QStringLiteral("none"), QStringLiteral("  eDITOR\n"), true, WindowAction::rightHalf},
        {std::nullopt, QStringLiteral("terminal"), false, WindowAction::center},
        {QString(), QStringLiteral("   "), false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = store.rule(c.bundleID, c.name, c.multiDisplay);
        EXPECT_EQ(found ? std::optional(found->action) : std::nullopt, c.found)
            << c.bundleID.value_or(QStringLiteral("-")).toStdString() << " " << c.name.value_or(QString()).toStdString();
    }

    // Of rules in neither asked setup, the newest wins.
    AppWindowMemoryStore other(settings, QStringLiteral("other"));
    // A different key in the same settings, so the Editor and Terminal rules above play no part
    // here.
    other.upsert(rule(QStringLiteral("p"), QStringLiteral("P"), WindowAction::center, std::nullopt, multi, 3));
    EXPECT_EQ(other.rule(QStringLiteral("p"), false)->updatedAt, 3);
}

TEST_F(AppWindowMemoryTest, RememberingUnmutesAndMutingTrimsTheIdentifier)
{
    AppWindowMemoryStore store(settings, key);
    // Trimming leaves an empty identifier, and such an entry is not added.
    store.mute(QStringLiteral(" \n "), QStringLiteral("Nothing"));
    EXPECT_TRUE(store.mutedApps().isEmpty());
    store.mute(QStringLiteral("  ed\n"), QStringLiteral("Editor"));
    EXPECT_EQ(store.mutedApps(), (QList<IgnoredWindowMemoryApp>{{QStringLiteral("ed"), QStringLiteral("Editor")}}));
    // Remembering a place for a muted application lifts the mute, matched by the trimmed "ed"; the
    // new store below shows the change was also written.
    store.upsert(rule(QStringLiteral("ed"), QStringLiteral("Editor"), WindowAction::leftHalf, 0));
    EXPECT_TRUE(store.mutedApps().isEmpty());
    EXPECT_TRUE(AppWindowMemoryStore(settings, key).mutedApps().isEmpty());
}

TEST_F(AppWindowMemoryTest, PromptDecisions)
{
    using Kind = WindowMemoryPromptDecision::Kind;
    AppWindowMemoryStore store(settings, key);
    // The rule that the "ed" cases are measured against: left half, fraction 1, single display,
    // display 67, index 0, date 100.
    AppWindowRule stored = rule(QStringLiteral("ed"), QStringLiteral("Editor"), WindowAction::leftHalf, 1, single);
    stored.preferredDisplayID = 67;
    stored.preferredScreenIndex = 0;
    store.upsert(stored);
    store.mute(QStringLiteral("quiet"), QStringLiteral("Quiet"));

    const auto candidate = [&](const QString& bundleID, WindowAction action, std::optional<int> fraction,
                               WindowDisplayContext context, std::optional<quint32> display) {
        // Date 200 and index 3 differ from the stored 100 and 0 in each candidate, so the "same
        // place" case yields no prompt only if those two fields are ignored.
        AppWindowRule r = rule(bundleID, QStringLiteral("Editor"), action, fraction, context, 200);
        r.preferredDisplayID = display;
        r.preferredScreenIndex = 3;
        return r;
    };
    struct Case {
        const char* what;
        AppWindowRule candidate;
        Kind kind;
    };
    // Within the same setup, a changed display or fraction asks to update. With a rule only for
    // the other setup, the same action and fraction ask to remember, though display 70 is not 67;
    // a different action or fraction asks to save for this setup.
    const Case cases[] = {
        {"not rememberable", candidate("ed", WindowAction::larger, std::nullopt, single, 67), Kind::none},
        {"no identifier", candidate("", WindowAction::leftHalf, 0, single, 67), Kind::none},
        {"own program", candidate("brimora", WindowAction::leftHalf, 0, single, 67), Kind::none},
        {"muted", candidate("quiet", WindowAction::leftHalf, 0, single, 67), Kind::none},
        {"same place, other index and date", candidate("ed", WindowAction::leftHalf, 1, single, 67), Kind::none},
        {"other display", candidate("ed", WindowAction::leftHalf, 1, single, 68), Kind::promptUpdate},
        {"other fraction", candidate("ed", WindowAction::leftHalf, 0, single, 67), Kind::promptUpdate},
        {"new application", candidate("new", WindowAction::leftHalf, 0, single, 67), Kind::promptRemember},
        {"other setup, same place", candidate("ed", WindowAction::leftHalf, 1, multi, 70), Kind::promptRemember},
        {"other setup, other action", candidate("ed", WindowAction::center, std::nullopt, multi, 70),
         Kind::promptSaveContext},
        {"other setup, other fraction", candidate("ed", WindowAction::leftHalf, 2, multi, 70), Kind::promptSaveContext},
    };
    for (const Case& c : cases) {
        // The second argument is the program's own identifier, which is what makes the "own
        // program" case end without a prompt.
        const auto decision = store.promptDecision(c.candidate, QStringLiteral("brimora"));
        EXPECT_EQ(decision.kind, c.kind) << c.what;
        if (c.kind != Kind::none) {
            EXPECT_EQ(decision.candidate, c.candidate) << c.what;
        }
        // Only an update carries the stored rule along. The prompt to save for another setup has
        // none, even though a rule for the application exists.
        EXPECT_EQ(decision.existing, c.kind == Kind::promptUpdate ? std::optional(stored) : std::nullopt) << c.what;
    }
}

TEST(AppWindowRuleTarget, ChoosesTheScreenThenPlacesTheActionOnIt)
{
    // The screens sit side by side: 67 covers x 0 to 1920 with 30 kept free at the top, 68 covers
    // x 1920 to 3200. In the list, index 0 is the left one and 1 the right one.
    const RuleScreen left{67, QRectF(0, 30, 1920, 1050)}, right{68, QRectF(1920, 0, 1280, 1024)};
    const QList<RuleScreen> screens{left, right};
    const QRectF onLeft(100, 100, 800, 600);
    struct Case {
        const char* what;
        WindowAction action;
        std::optional<int> fraction;
        std::optional<quint32> display;
        std::optional<int> index;
        QRectF window;
        std::optional<QRectF> expected;
    };
    // The display identifier beats the index, the index beats the window's position. Fraction 0 is
    // a half, 1280 / 2 = 640, and fraction 2 three quarters, 1920 * 3 / 4 = 1440. Centring cuts
    // the width from 3000 to the screen's 1280, keeps the height of 500, and gives y = (1024 -
    // 500) / 2 = 262.
    const Case cases[] = {
        {"preferred display", WindowAction::leftHalf, 0, 68, 0, onLeft, QRectF(1920, 0, 640, 1024)},
        {"display 0 means none: the index", WindowAction::leftHalf, 0, 0, 1, onLeft, QRectF(1920, 0, 640, 1024)},
        {"display gone, index out of range: under the window", WindowAction::leftHalf, 0, 99, 3,
         QRectF(2000, 100, 500, 400), QRectF(1920, 0, 640, 1024)},
        {"no size: the whole screen", WindowAction::leftHalf, 0, std::nullopt, std::nullopt, QRectF(50, 50, 0, 0),
         QRectF(0, 30, 960, 1050)},
        {"three quarters wherever the window is", WindowAction::leftHalf, 2, 67, std::nullopt,
         QRectF(1000, 500, 900, 500), QRectF(0, 30, 1440, 1050)},
        {"maximize", WindowAction::maximize, std::nullopt, 67, std::nullopt, onLeft, left.visibleFrame},
        {"center of a window larger than the screen", WindowAction::center, std::nullopt, 68, std::nullopt,
         QRectF(0, 0, 3000, 500), QRectF(1920, 262, 1280, 500)},
    };
    for (const Case& c : cases) {
        AppWindowRule r = rule(QStringLiteral("a"), QStringLiteral("A"), c.action, c.fraction);
        r.preferredDisplayID = c.display;
        r.preferredScreenIndex = c.index;
        EXPECT_EQ(r.targetFrame(screens, c.window), c.expected) << c.what;
    }
    // With no screens there is nowhere to place the window, so the result is empty rather than a
    // zero rectangle.
    EXPECT_EQ(rule(QStringLiteral("a"), QStringLiteral("A"), WindowAction::center, std::nullopt).targetFrame({}, onLeft),
              std::nullopt);
    // The identifier joins application and setup, so one application's two rules never share it.
    EXPECT_EQ(rule(QStringLiteral("a"), QStringLiteral("A"), WindowAction::center, std::nullopt).id(),
              QStringLiteral("a|singleDisplay"));
}

} // namespace AppWindowMemoryTestFile
