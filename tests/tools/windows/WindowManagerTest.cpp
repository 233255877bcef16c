#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "services/hotkeys/FakeHotKeySystem.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "tools/windows/WindowActionCycle.h"
#include "tools/windows/WindowManager.h"
#include "tools/windows/WindowPageTexts.h"
#include "ui/icons/StudioIcons.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowManagerTestFile {

namespace {

// A Workspace answered from public fields that a test may change at any moment. It lists no
// running applications; its signals are emitted by the tests themselves.
class QuietWorkspace final : public Workspace {
public:
    // Empty stands for no application in front.
    std::optional<qint32> frontmost;
    QList<WorkspaceApplication> runningApplications() override { return {}; }
    // A launched application, unknown to the first looks at it.
    std::optional<WorkspaceApplication> launched;
    // With 2, the first two lookups of the launched pid find nothing and the third finds the
    // application.
    int looksUntilKnown = 0;
    // Counts lookups of the launched pid only, so a test can tell whether the manager is still
    // trying. Reset it along with looksUntilKnown when changing the pid.
    int looks = 0;
    std::optional<WorkspaceApplication> runningApplication(qint32 pid) override
    {
        if (launched && launched->pid == pid)
            return ++looks > looksUntilKnown ? launched : std::nullopt;
        // Any other pid is known at once under a name made from its number, as in "App 4242".
        return WorkspaceApplication{.pid = pid, .localizedName = QStringLiteral("App %1").arg(pid)};
    }
    std::optional<qint32> frontmostApplicationPID() override { return frontmost; }
    QSet<qint32> desktopComponentPIDs() override { return {}; }
};

// The modifiers of the default shortcuts, in the form KeyCombo stores.
constexpr int controlOption = KeyCombo::controlKey | KeyCombo::optionKey;

class WindowManagerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("b.conf"))};
    // Owned by `registry` through the unique_ptr below; this pointer is only a view for the tests.
    // It must stay declared before `registry`, whose initializer reads it.
    FakeHotKeySystem* keys = new FakeHotKeySystem;
    GlobalHotKeyRegistry registry{std::unique_ptr<HotKeySystem>(keys)};
    QuietWorkspace workspace;
    QStringList toasts;

    // Starts from an empty Environment, not the system one, and fills in what these tests need.
    // Calling it again gives a manager that loads the same settings afresh.
    std::unique_ptr<WindowManager> makeManager()
    {
        WindowManager::Environment env;
        // The clock stands still, so tests about elapsed time pass their own times to
        // WindowActionCycle instead.
        env.clock = [] { return 0.0; };
        env.isTrusted = [] { return true; };
        env.showToast = [this](const WindowManager::Toast& toast) { toasts.append(toast.title); };
        return std::make_unique<WindowManager>(settings, registry, workspace, env);
    }
    QSet<std::pair<quint32, quint32>> grabbedCombos() const
    {
        // Drops the registration ids, which the tests cannot foresee, and keeps the pairs of key
        // code and modifiers.
        QSet<std::pair<quint32, quint32>> combos;
        for (const auto& [id, combo] : keys->grabbed)
            combos.insert(combo);
        return combos;
    }
};

TEST_F(WindowManagerTest, RegistersTheSixteenDefaultsWithControlAndOptionAndPublishesRefusals)
{
    // Has to be entered before start(), which is when the keys are asked for.
    keys->taken.insert({126, controlOption}); // another client holds the up arrow
    auto manager = makeManager();
    manager->start();
    EXPECT_EQ(manager->hotKeys().conflictedActions(), QSet<WindowAction>{WindowAction::topHalf});
    EXPECT_EQ(manager->hotKeys().registeredActions().size(), 15);
    // 123 is the key of leftHalf and 51 that of restore; both are held although the up arrow was
    // refused.
    EXPECT_TRUE(grabbedCombos().contains({123, controlOption}));
    EXPECT_TRUE(grabbedCombos().contains({51, controlOption}));

    manager->preferences().setShortcutsEnabled(false);
    // Switching off clears the published conflicts along with the grabs, so no warning is left for
    // keys nobody asks for.
    EXPECT_TRUE(keys->grabbed.empty());
    EXPECT_TRUE(manager->hotKeys().conflictedActions().isEmpty());
    // Read through a second store to prove the value reached the file. The default passed is true,
    // so a missing value would fail the check.
    EXPECT_FALSE(SettingsStore(settings.filePath()).boolValue(QStringLiteral("windows.shortcutsEnabled"), true));
    // Registers again without another start(). The up arrow is still taken, hence 15 and not 16.
    manager->preferences().setShortcutsEnabled(true);
    EXPECT_EQ(keys->grabbed.size(), 15u);
}

TEST_F(WindowManagerTest, AStoredRemovalLeavesTheKeyFreeAndASharedComboConflictsTheLaterAction)
{
    settings.setData(QStringLiteral("windows.shortcuts"), R"({"changes":{"restore":null}})");
    auto manager = makeManager();
    manager->start();
    EXPECT_EQ(keys->grabbed.size(), 15u);
    EXPECT_FALSE(grabbedCombos().contains({51, controlOption}));
    // A removed shortcut is neither registered nor in conflict; it is simply not asked for.
    EXPECT_FALSE(manager->hotKeys().registeredActions().contains(WindowAction::restore));
    EXPECT_TRUE(manager->hotKeys().conflictedActions().isEmpty());

    // center takes leftHalf's keys: registered later in case order, it loses.
    manager->hotKeys().setShortcut(WindowAction::center, KeyCombo{123, controlOption});
    EXPECT_EQ(manager->hotKeys().conflictedActions(), QSet<WindowAction>{WindowAction::center});
    EXPECT_TRUE(manager->hotKeys().registeredActions().contains(WindowAction::leftHalf));

    // Clears both the removal of restore and the new keys of center, so all 16 defaults are held
    // again. What gets stored is an empty set of changes.
    manager->hotKeys().resetAllShortcuts();
    EXPECT_EQ(keys->grabbed.size(), 16u);
    EXPECT_TRUE(manager->hotKeys().conflictedActions().isEmpty());
    EXPECT_EQ(SettingsStore(settings.filePath()).dataValue(QStringLiteral("windows.shortcuts")),
              QByteArray(R"({"changes":{}})"));
}

TEST(WindowShortcutsTest, StoredFormKeepsRemovalsDistinctAndBadDataMeansNoChanges)
{
    ShortcutSettings s;
    // Key code 0 is a real key and must not be read back as "no shortcut".
    s.changes.insert(QStringLiteral("leftHalf"), KeyCombo{0, 4096});
    // An entry without a combo means removed, while an action with no entry at all keeps its
    // default, as center does below.
    s.changes.insert(QStringLiteral("restore"), std::nullopt);
    const auto back = ShortcutSettings::fromJson(s.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    EXPECT_EQ(WindowShortcuts::effectiveShortcut(*back, WindowAction::leftHalf), (KeyCombo{0, 4096}));
    EXPECT_EQ(WindowShortcuts::effectiveShortcut(*back, WindowAction::restore), std::nullopt);
    EXPECT_EQ(WindowShortcuts::effectiveShortcut(*back, WindowAction::center), (KeyCombo{8, controlOption}));

    // One malformed entry, such as a combo without modifiers or a bare number, rejects the whole
    // text rather than just that entry.
    for (const char* bad : {"", "not json", "[]", R"({"changes":[]})", R"({"changes":{"leftHalf":{"keyCode":1}}})",
                            R"({"changes":{"leftHalf":5}})"})
        EXPECT_FALSE(ShortcutSettings::fromJson(bad)) << bad;
}

TEST_F(WindowManagerTest, SettingsDefaultOnlyWhenAbsentAndAnUnknownPresetIsControlOption)
{
    {
        // Nothing is stored yet, so these are the built-in defaults. The two setters at the end
        // write to `settings`, from which the next manager reads.
        auto manager = makeManager();
        EXPECT_TRUE(manager->preferences().dragSnapEnabled());
        EXPECT_TRUE(manager->preferences().easyMoveResizeEnabled());
        EXPECT_TRUE(manager->preferences().autoRestoreAppPositionsEnabled());
        EXPECT_TRUE(manager->preferences().rememberPromptEnabled());
        EXPECT_TRUE(manager->preferences().shortcutsEnabled());
        EXPECT_EQ(manager->preferences().easyMoveModifierPreset(), EasyMoveModifierPreset::controlOption);
        manager->preferences().setEasyMoveModifierPreset(EasyMoveModifierPreset::optionCommand);
        manager->preferences().setDragSnapEnabled(false);
    }
    auto reloaded = makeManager();
    EXPECT_FALSE(reloaded->preferences().dragSnapEnabled());
    EXPECT_EQ(reloaded->preferences().easyMoveModifierPreset(), EasyMoveModifierPreset::optionCommand);
    // Replaces the valid preset stored above with a spelling the manager does not know; the
    // fallback is controlOption, not the last good value.
    settings.setString(QStringLiteral("windows.easyMoveModifierPreset"), QStringLiteral("OptionCommand"));
    settings.setData(QStringLiteral("windows.shortcuts"), "{broken");
    auto third = makeManager();
    EXPECT_EQ(third->preferences().easyMoveModifierPreset(), EasyMoveModifierPreset::controlOption);
    // Unreadable shortcut data counts as no changes, so the defaults apply and the manager still
    // comes up.
    EXPECT_TRUE(third->hotKeys().settings().changes.isEmpty());
}

TEST_F(WindowManagerTest, TracksThePreviousApplicationButNeverItself)
{
    // With our own process in front at creation there is no previous application to take over.
    workspace.frontmost = qint32(QCoreApplication::applicationPid());
    auto manager = makeManager();
    EXPECT_EQ(manager->previousAppPID(), std::nullopt);

    manager->perform(WindowAction::leftHalf, true);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("No previous app window found")});
    workspace.frontmost.reset();
    manager->perform(WindowAction::leftHalf, false); // no front, no previous: silent
    EXPECT_EQ(toasts.size(), 1);

    // start() was not called: the manager follows the workspace's signals from its construction
    // on. Our own activation comes second and must not displace 4242.
    Q_EMIT workspace.applicationDidActivate(4242);
    Q_EMIT workspace.applicationDidActivate(qint32(QCoreApplication::applicationPid()));
    EXPECT_EQ(manager->previousAppPID(), 4242);
    EXPECT_EQ(manager->previousAppName(), QStringLiteral("App 4242"));
    // Set up after the name first appeared, so it counts just the change when 4242 ends, and none
    // for 4343.
    QSignalSpy renamed(manager.get(), &WindowManager::previousAppNameChanged);
    Q_EMIT workspace.applicationDidTerminate(4343);
    EXPECT_EQ(manager->previousAppName(), QStringLiteral("App 4242")) << "another application ended";
    Q_EMIT workspace.applicationDidTerminate(4242);
    // The pid outlives its application while the name is cleared, so a remaining pid is no proof
    // that the application still runs.
    EXPECT_EQ(manager->previousAppPID(), 4242);
    EXPECT_EQ(manager->previousAppName(), std::nullopt) << "the page names no application that is gone";
    EXPECT_EQ(renamed.size(), 1);
    EXPECT_EQ(WindowPageTexts::shortcutsHeaderLine(manager->previousAppName()),
              QStringLiteral("Shortcuts act on the app you used before Brimora. Repeat a half or corner shortcut to "
                             "cycle 1/4, 1/3, 1/2, 2/3, and 3/4."));
}

// Presses of one action, each a given time after the one before, on a window
// that follows every target.
QList<int> pressFractions(WindowAction action, const QList<double>& gaps, QRectF frame = {333, 222, 700, 500})
{
    const QList<QRectF> screens{{0, 0, 1920, 1080}};
    const ManagedWindow window{1, 77};
    // Carries the cycle from press to press; empty at first, which makes the first press a fresh
    // one.
    std::optional<WindowActionCycle> last;
    QList<int> fractions;
    double now = 100;
    for (double gap : gaps) {
        now += gap;
        // cycleIndex gives the next index while the cycle lasts and nothing for a fresh press;
        // targetFrame then picks the fraction itself, looking at the frame the window has now.
        const auto target =
            WindowActions::targetFrame(action, screens, WindowActionCycle::cycleIndex(last, window, action, now), frame);
        // An action without a target ends the run, leaving the list shorter than the gaps.
        if (!target)
            break;
        last = WindowActionCycle::after(*target, window, action, now);
        fractions.append(target->fractionIndex);
        // The window moves to its target, so the next press finds it aligned with the fraction
        // just reached.
        frame = target->frame;
    }
    return fractions;
}

TEST(WindowActionCycleTest, PressesWithinFiveSecondsWalkTheFractionsAndAPauseStartsFresh)
{
    // 1/2, 2/3, 3/4, 1/3, 1/4, 1/2 on a window not aligned with the half.
    EXPECT_EQ(pressFractions(WindowAction::leftHalf, {0, 1, 1, 4.9, 1, 1}), (QList<int>{0, 1, 2, 3, 4, 0}));
    // At exactly 5 s the press is fresh; the window sits at 2/3 so alignment
    // alone moves it on to 3/4, never further.
    EXPECT_EQ(pressFractions(WindowAction::leftHalf, {0, 1, 5.0}), (QList<int>{0, 1, 2}));
    // Both last presses are fresh, at 106 and 111 on the clock that starts at 100, yet each finds
    // the window at the previous fraction and moves one on.
    EXPECT_EQ(pressFractions(WindowAction::leftHalf, {0, 1, 5.0, 5.0}), (QList<int>{0, 1, 2, 3}));

    const ManagedWindow window{1, 77}, other{1, 78};
    // Fraction index 3 reached at time 10, so the cycle can go on until just before 15.
    const WindowActionCycle last{window, WindowAction::leftHalf, 3, 10};
    // `expected` is the next fraction index, or empty where the press must start fresh: five
    // seconds gone, another action, another window, or an action without fractions.
    struct Case {
        ManagedWindow window;
        WindowAction action;
        double now;
        std::optional<int> expected;
    } cases[] = {
        {window, WindowAction::leftHalf, 14.99, 4},
        {window, WindowAction::leftHalf, 15.0, std::nullopt},
        {window, WindowAction::rightHalf, 11, std::nullopt},
        {other, WindowAction::leftHalf, 11, std::nullopt},
        {window, WindowAction::maximize, 11, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowActionCycle::cycleIndex(last, c.window, c.action, c.now), c.expected)
            << WindowActions::rawValue(c.action).toStdString() << " at " << c.now;
    // Index 4 is the last of the five fractions, so the next one wraps to 0.
    EXPECT_EQ(WindowActionCycle::cycleIndex(WindowActionCycle{window, WindowAction::leftHalf, 4, 10}, window,
                                            WindowAction::leftHalf, 11),
              0);

    // maximize has no fraction: the cycle empties.
    const auto maximised = WindowActions::targetFrame(WindowAction::maximize, {{0, 0, 1920, 1080}}, std::nullopt,
                                                      {10, 10, 500, 500});
    ASSERT_TRUE(maximised);
    // An empty cycle means that a half pressed right after maximize starts fresh instead of
    // continuing an older walk.
    EXPECT_EQ(WindowActionCycle::after(*maximised, window, WindowAction::maximize, 11), std::nullopt);
}

TEST_F(WindowManagerTest, EditingARuleResetsItsFractionUnmutesAndStoresOnlyRememberableActions)
{
    // A rule at fraction index 2 for an application whose prompts are muted, so one edit can show
    // both the reset and the unmuting.
    settings.setData(QStringLiteral("windows.appMemory.v1"),
                     R"({"rules":[{"bundleID":"ed","appName":"Editor","action":"leftHalf","fractionIndex":2,)"
                     R"("displayContext":"singleDisplay","updatedAt":1}],"mutedApps":[{"bundleID":"ed","appName":"Editor"}]})");
    auto manager = makeManager();
    ASSERT_EQ(manager->rememberedRules().size(), 1);
    ASSERT_EQ(manager->mutedPromptApps().size(), 1);
    int changes = 0;
    QObject::connect(manager.get(), &WindowManager::rememberedRulesChanged, [&] { ++changes; });
    // A rule's id joins the bundle id and the display context, so one application can have a rule
    // for each context.
    const QString id = QStringLiteral("ed|singleDisplay");

    // Neither call may change anything: `larger` depends on the current size and is no place to
    // remember, and no rule exists under the multiDisplay id.
    manager->updateRuleAction(id, WindowAction::larger);
    manager->updateRuleAction(QStringLiteral("ed|multiDisplay"), WindowAction::maximize);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(manager->rememberedRules().first().fractionIndex, 2);

    manager->updateRuleAction(id, WindowAction::maximize);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(manager->rememberedRules().first().action, WindowAction::maximize);
    EXPECT_EQ(manager->rememberedRules().first().fractionIndex, std::nullopt);
    // The environment's clock stays at 0, so a stamp above 1 is not its plain reading.
    EXPECT_GT(manager->rememberedRules().first().updatedAt, 1);
    EXPECT_TRUE(manager->mutedPromptApps().isEmpty());
    const QByteArray stored = settings.dataValue(QStringLiteral("windows.appMemory.v1"));
    // Without a fraction the key is left out of the stored text altogether; the old 2 must not
    // linger there.
    EXPECT_FALSE(stored.contains("fractionIndex")) << stored.toStdString();
    EXPECT_TRUE(stored.contains(R"("mutedApps":[])")) << stored.toStdString();

    manager->updateRuleAction(id, WindowAction::leftHalf);
    // An action with fractions begins at the first one, the half, and does not return to the
    // earlier index 2.
    EXPECT_EQ(manager->rememberedRules().first().fractionIndex, 0);
}

TEST_F(WindowManagerTest, TaskbarDoubleClickFollowsTheSwitchAndTheRulesAndPositionAllReportsNoMatch)
{
    auto manager = makeManager();
    manager->start();
    // No rule exists yet, and the double click needs both a rule and the automatic restore switch;
    // the steps below take away each in turn.
    EXPECT_FALSE(manager->dockDoubleClickEnabled());
    manager->applyAllSavedLayouts();
    EXPECT_EQ(toasts, QStringList{QStringLiteral("No matching app windows open")});

    WindowManager::PromptContent content;
    content.rule.bundleID = QStringLiteral("ed");
    content.rule.appName = QStringLiteral("Editor");
    content.actionTitle = QStringLiteral("Left Half");
    // Accepts a prompt that was never shown: the rule inside the content is what gets saved, and
    // actionTitle only words the toast.
    manager->acceptPrompt(content, nullptr);
    EXPECT_EQ(toasts.last(), QStringLiteral("Saved Editor → Left Half"));
    EXPECT_TRUE(manager->dockDoubleClickEnabled());
    manager->preferences().setAutoRestoreAppPositionsEnabled(false);
    EXPECT_FALSE(manager->dockDoubleClickEnabled());
    manager->preferences().setAutoRestoreAppPositionsEnabled(true);
    manager->removeRememberedRule(content.rule.id());
    EXPECT_FALSE(manager->dockDoubleClickEnabled());
    EXPECT_TRUE(manager->rememberedRules().isEmpty());
}

// A window can be listed before its process is known from it: the launch is
// looked at again until its rule can apply, and no more once it has ended.
TEST_F(WindowManagerTest, ALaunchNotYetKnownIsLookedAtAgainUntilItsRuleCanApply)
{
    settings.setData(QStringLiteral("windows.appMemory.v1"),
                     R"({"rules":[{"bundleID":"ed","appName":"Editor","action":"leftHalf",)"
                     R"("displayContext":"singleDisplay","updatedAt":1}],"mutedApps":[]})");
    workspace.launched = WorkspaceApplication{.pid = 41,
                                              .localizedName = QStringLiteral("Editor"),
                                              .bundleIdentifier = QStringLiteral("ed"),
                                              .activationPolicyRaw = WorkspaceApplication::regular};
    workspace.looksUntilKnown = 2;
    auto manager = makeManager();
    // Looks once at once, in vain; the later looks come from the manager's own retries.
    manager->appDidLaunch(41);
    EXPECT_FALSE(manager->hasPendingAutoApply(41));
    EXPECT_TRUE(waitUntil([&] { return manager->hasPendingAutoApply(41); }, 5000));
    // Looks one and two find nothing, so the pending placement cannot exist before the third.
    EXPECT_GE(workspace.looks, 3);

    workspace.launched->pid = 42;
    workspace.looks = 0;
    // Far more looks than this part waits for, so the application stays unknown and just the end
    // of the launch can stop the retries.
    workspace.looksUntilKnown = 100;
    manager->appDidLaunch(42);
    // The look made inside appDidLaunch itself; a count above 1 later would be a retry.
    EXPECT_EQ(workspace.looks, 1);
    manager->appDidTerminate(42);
    EXPECT_FALSE(waitUntil([&] { return workspace.looks > 1; }, 500));

    // A window placed by hand meanwhile is left where the user put it.
    workspace.launched->pid = 43;
    workspace.looks = 0;
    // The second look would succeed, so a retry that survived the drop would show up as a pending
    // placement.
    workspace.looksUntilKnown = 1;
    manager->appDidLaunch(43);
    manager->dropPendingPlacement(43);
    EXPECT_FALSE(waitUntil([&] { return workspace.looks > 1 || manager->hasPendingAutoApply(43); }, 500));
}

// Each window-memory prompt shows its symbol; one the icon table lacks leaves an empty badge.
TEST(WindowMemoryPrompt, EveryPromptsSymbolDraws)
{
    using Kind = WindowMemoryPromptDecision::Kind;
    AppWindowRule rule;
    rule.bundleID = QStringLiteral("org.example.Editor");
    rule.appName = QStringLiteral("Editor");
    // promptSaveContext comes in both display contexts, so a symbol chosen by context is tried
    // too.
    for (const auto& [kind, context] : {std::pair{Kind::promptRemember, WindowDisplayContext::singleDisplay},
                                        std::pair{Kind::promptSaveContext, WindowDisplayContext::singleDisplay},
                                        std::pair{Kind::promptSaveContext, WindowDisplayContext::multiDisplay},
                                        std::pair{Kind::promptUpdate, WindowDisplayContext::singleDisplay}}) {
        rule.displayContext = context;
        const auto content = WindowManager::promptContent({kind, rule, rule}, QStringLiteral("Left Half"));
        ASSERT_TRUE(content);
        EXPECT_FALSE(StudioIcons::image(content->symbol, 32, Qt::black, false).isNull()) << content->symbol.toStdString();
    }
}

} // namespace

} // namespace WindowManagerTestFile
